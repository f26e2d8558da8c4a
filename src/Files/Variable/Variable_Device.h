#pragma once
// The read-only variables that describe the device: os_type, os_device, os_version, os_browser,
// browser_width and browser_height.
void InitVornakVariables();
