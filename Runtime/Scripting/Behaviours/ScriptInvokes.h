#pragma once

class VurdelBehaviour;

// Delayed and repeating calls of script methods by name (Invoke,
// InvokeRepeating and their cancellation). Main thread only.

// Calls the first parameterless method of the name after the delay, then
// every repeatRate seconds (0: once). A rate that is neither 0 nor above
// 0.00001 raises KestuEngine.KestuException in the calling script and
// schedules nothing.
void ScheduleInvoke(VurdelBehaviour& behaviour, const char* name, float delay, float repeatRate);
// Every pending invoke of the behaviour whose name is byte-wise equal.
void CancelInvokeByName(VurdelBehaviour& behaviour, const char* name);
void CancelAllInvokes(VurdelBehaviour& behaviour);
bool IsInvokingByName(const VurdelBehaviour& behaviour, const char* name);
bool IsInvokingAny(const VurdelBehaviour& behaviour);
