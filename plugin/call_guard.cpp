#include "plugin/call_guard.h"

#include <NTL/tools.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "binding/host_interface.h"

namespace {

// An error that NTL reported through its message callback.
class NtlFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// NTL calls this instead of printing its message and ending the process.
void ThrowNtlFailure(const char* message) { throw NtlFailure(message ? message : "unknown error"); }

bool MentionsRangeError(const char* text) {
    return std::strstr(text, "overflow") != nullptr || std::strstr(text, "underflow") != nullptr;
}

}  // namespace

NtlErrorScope::NtlErrorScope() : savedCallback_(NTL::ErrorMsgCallback) {
    NTL::ErrorMsgCallback = &ThrowNtlFailure;
}

NtlErrorScope::~NtlErrorScope() { NTL::ErrorMsgCallback = savedCallback_; }

void ReportFailedCall(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        ReportError("not enough memory for this calculation!");
        return;
    }
    const char* text = failure.what();
    if (MentionsRangeError(text)) {
        ReportError("would give overflow or underflow!");
        return;
    }
    const std::string message = std::string("cannot compute this (") + text + ")!";
    ReportError(message.c_str());
}
