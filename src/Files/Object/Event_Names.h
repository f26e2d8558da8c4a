#pragma once
// Names of events: the short name under which event code is compiled and the description that
// error reports show. Formatted names live in a static buffer that the next call overwrites.

const char* Event_ShortName(int type, int subtype);
const char* Event_GetDescription(int type, int subtype);
const char* Event_StepPrefix(int subtype);
const char* Event_KeyName(int key);
const char* Event_MouseName(int subtype);
const char* Event_OtherName(int subtype);
const char* Event_AsyncName(int subtype);
