#pragma once
// What every fuzz target shares: a headless process set up once, and runs of the runner on a
// game file that reset it afterwards the way its restart loop does, so that millions of inputs
// go through one process.
#include <cstddef>
#include <cstdint>
#include <string>

// Headless video and audio, and save and temporary folders of the fuzz process's own.
void FuzzRunner_Init();

// Writes the bytes as the game file that the runs below read; returns its path.
const std::string& FuzzRunner_WriteGame(const uint8_t* data, size_t size);

// The game file through the pre-scan, the chunk pass and the preparation, then the shutdown.
void FuzzRunner_Load();

// The game file started as the process starts it (window, graphics, first room with its
// creation code and create events), a few frames, then the end of the game and the shutdown.
// The hook, when given, runs once the game has started, before the frames.
void FuzzRunner_Start(int frames, void (*started)() = nullptr);
