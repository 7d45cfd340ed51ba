#include "plugin/call_guard.h"

#include <NTL/tools.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "binding/host_interface.h"
#include "core/frame.h"

namespace {

constexpr const char* kOutOfMemory = "not enough memory for this calculation!";

// The messages of NTL's RR for a binary exponent beyond its range; with
// NTL_EXCEPTIONS each comes as a ResourceErrorObject.
constexpr const char* kNtlRangeMessages[] = {"RR: overflow", "RR: overlow", "RR: underflow",
                                             "MakeRR: e too big", "MakeRR: e too small"};

// NTL without exceptions hands TerminalError only the message: throw what NTL
// with exceptions would have thrown for it.
void ThrowNtlError(const char* message) {
    if (message == nullptr) throw NTL::ErrorObject("unknown error");
    if (std::strcmp(message, "out of memory") == 0) throw std::bad_alloc();
    for (const char* range : kNtlRangeMessages)
        if (std::strcmp(message, range) == 0) throw NTL::ResourceErrorObject(message);
    throw NTL::ErrorObject(message);
}

// Shows `message`; if the host fails while making the string, shows the
// static out-of-memory message instead, and if that fails too, nothing.
void Show(const char* message) noexcept {
    try {
        ReportError(message);
        return;
    } catch (...) {
    }
    try {
        ReportError(kOutOfMemory);
    } catch (...) {
    }
}

}  // namespace

NtlErrorsThrow::NtlErrorsThrow() noexcept : savedCallback_(NTL::ErrorMsgCallback) {
    NTL::ErrorMsgCallback = &ThrowNtlError;
}

NtlErrorsThrow::~NtlErrorsThrow() { NTL::ErrorMsgCallback = savedCallback_; }

void ReportCurrentFailure() noexcept {
    // Room for "cannot compute this (" + a reason cut to fit + ")!".
    char detail[160];
    const char* message = detail;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        message = kOutOfMemory;
    } catch (const std::range_error&) {
        message = kOverflowMessage;
    } catch (const NTL::ResourceErrorObject&) {
        message = kOverflowMessage;
    } catch (const std::exception& failure) {
        std::snprintf(detail, sizeof detail, "cannot compute this (%.120s)!", failure.what());
    } catch (...) {
        message = "cannot compute this (unknown error)!";
    }
    Show(message);
}
