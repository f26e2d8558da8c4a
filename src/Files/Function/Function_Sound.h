#pragma once
// The first part of the sound group: the legacy sound_* family, the cd_* family and MCI_command,
// registered in their fixed order before the audio engine's built-ins.
void RegisterLegacySoundFunctions();

// Registers the sound group: the legacy family first, then the audio engine's built-ins.
void InitSoundFunctions();
