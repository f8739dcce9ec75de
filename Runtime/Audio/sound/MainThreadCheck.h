#pragma once
// Every operation of the sound layer belongs to the main thread. Off it, the
// error "Function %s may only be called from main thread!" names the
// operation, and the operation does nothing (its neutral answer).
bool CheckIsMainThread(const char* signature);
