#pragma once
#include <cstdint>

// Message pools of the transport manager.
constexpr int kTransportMessagePoolCount = 3;
// Packet allocators of the transport manager.
constexpr int kTransportPacketAllocatorCount = 2;
// Tables of pooled entries in one queue set.
constexpr int kTransportQueueSetTableCount = 3;
// Counters of the timing record shared with the worker.
constexpr int kTransportTimingCounterCount = 5;
// Bits of a connection's window, all set by a reset.
constexpr int kTransportWindowBits = 512;
// Bytes of per-connection counters cleared by a reset.
constexpr int kTransportConnectionCounterBytes = 132;
// A reset dates the connection's last activity this far back (milliseconds).
constexpr uint32_t kTransportActivityBackdateMs = 1500;
// The size field of a reset connection: the base for every other host mode,
// the value for mode 1 and the step up to mode 4.
constexpr uint16_t kTransportBaseSizeField = 6;
constexpr uint16_t kTransportSizeFieldMode1 = 12;
constexpr uint16_t kTransportSizeFieldStep = 4;
constexpr uint8_t kTransportLargestSizeMode = 4;
// The worker mode without a worker thread.
constexpr int32_t kTransportWorkerModeNone = 2;
// The connection state a reset leaves, and the state of a connection that
// the host tears down without a reset.
constexpr int32_t kTransportConnectionStateReset = 3;
constexpr int32_t kTransportConnectionStateUnused = 1;
// The pending-send byte of a connection with nothing to send.
constexpr uint8_t kTransportNoPendingSend = 255;
