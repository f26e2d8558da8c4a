#pragma once
// The constants of the device and service group: platforms, devices, browsers, the challenge
// and leaderboard services, asset kinds and data-structure kinds.
void InitVornakConstants();
