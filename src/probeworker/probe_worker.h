#pragma once
// The probe worker: the program started as "sonvia probeworker" answers media-information
// requests on its standard input and output until the input closes (or its parent dies).
//
// Request:  u32 id, u32 limitMs, u32 length, path bytes            (host byte order)
// Answer:   u32 id, u8 status (SnvProbeStatus_e), u32 length, JSON bytes


// Whether the arguments start the worker (first argument "probeworker").
bool snvIsProbeWorker(int argc, char **argv);
// Runs the worker until its input closes; answers the exit code.
int snvRunProbeWorker();
