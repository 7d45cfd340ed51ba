// Binding to the host: the resolver is kept for the life of the library and
// each entry point is looked up on first use, one cached slot per name.
#include "binding/host_interface.h"

#include <cstring>

namespace {

struct HostBinding {
    REALResolver resolver = nullptr;
    PluginRegisterMethodFn registerMethod = nullptr;
    REALBuildStringFn buildString = nullptr;
    RuntimeMsgBoxFn msgBox = nullptr;
    bool registerMethodLooked = false;
    bool buildStringLooked = false;
    bool msgBoxLooked = false;
};

HostBinding& Binding() {
    static HostBinding binding;
    return binding;
}

void* Resolve(const char* name) {
    REALResolver resolver = Binding().resolver;
    return resolver ? resolver(name) : nullptr;
}

// Looks the entry point up once and keeps the answer, found or not.
template <typename Fn>
Fn Cached(Fn& slot, bool& looked, const char* name) {
    if (!looked) {
        slot = reinterpret_cast<Fn>(Resolve(name));
        looked = true;
    }
    return slot;
}

}  // namespace

void BindHost(REALResolver resolver) {
    Binding() = HostBinding{};
    Binding().resolver = resolver;
}

void AnnounceVersion(int32_t version) {
    auto announce = reinterpret_cast<RegisterPluginVersionFn>(Resolve("RegisterPluginVersion"));
    if (announce) announce(version);
}

void RegisterMethod(REALmethodDefinition* definition) {
    HostBinding& b = Binding();
    PluginRegisterMethodFn registerMethod = Cached(b.registerMethod, b.registerMethodLooked, "PluginRegisterMethod");
    if (registerMethod) registerMethod(definition);
}

REALstring MakeHostString(const char* text, size_t length) {
    HostBinding& b = Binding();
    REALBuildStringFn build = Cached(b.buildString, b.buildStringLooked, "REALBuildString");
    if (!build) return nullptr;
    REALstring s = build(nullptr, static_cast<int32_t>(length));
    if (s && s->chars && length > 0) std::memcpy(s->chars, text, length);
    return s;
}

std::string HostStringText(REALstring s) {
    const int32_t length = HostStringLength(s);
    return length > 0 ? std::string(HostStringData(s), static_cast<size_t>(length)) : std::string();
}

void ReportError(const char* message) {
    HostBinding& b = Binding();
    REALstring text = MakeHostString(message, std::strlen(message));
    if (!text) return;
    RuntimeMsgBoxFn show = Cached(b.msgBox, b.msgBoxLooked, "RuntimeMsgBox");
    if (show) show(text);
}
