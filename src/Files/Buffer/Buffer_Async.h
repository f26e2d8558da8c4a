#pragma once
// Saving and loading buffers as groups of files in the asynchronous pass: each group reports once,
// as asynchronous event 72 with the request's id and whether every file was written or read.
#include <cstdint>

// A save of size bytes from offset (clipped to the buffer; copied now) or a load into the buffer
// at offset (size -1: the whole file). Inside a group the request waits for the group's end and
// the result is -1; outside, it starts at once in the group "default" and the result is its id.
// An invalid handle is reported and gives -1; mixing saves and loads in one group is a fatal
// run-time error.
int32_t BufferAsync_Save(int32_t handle, const char* name, int32_t offset, int32_t size);
int32_t BufferAsync_Load(int32_t handle, const char* name, int32_t offset, int32_t size);
// Opens a group (one at a time); its files go under the group's folder of the save area.
void BufferAsync_GroupBegin(const char* name);
// Closes the group and starts its request; the request id, or -1.
int32_t BufferAsync_GroupEnd();
// Drops the requests collected so far and closes the group.
void BufferAsync_Reset();
