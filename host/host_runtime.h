// The host side of the plug-in interface on Linux. The runtime answers the
// plug-in's look-ups by name (RegisterPluginVersion, PluginRegisterMethod,
// REALBuildString, RuntimeMsgBox), keeps the registered methods in their
// registration order with their parsed declarations, owns every host string,
// and calls the methods only through the function pointers the plug-in
// registered. The resolver handed to the plug-in is a plain C function, so the
// runtime is one object for the whole process (HostRuntime::Instance()).
#ifndef STACKCALC_HOST_HOST_RUNTIME_H
#define STACKCALC_HOST_HOST_RUNTIME_H

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "binding/host_api.h"

// Function pointers and data pointers do not convert by a cast in standard
// C++; dlsym and the resolver need it, so the bits are copied.
template <typename To, typename From>
To BitCast(From from) {
    static_assert(sizeof(To) == sizeof(From), "pointer sizes differ");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// What a method takes and what it gives back, as its declaration text says.
enum class ParamKind { kNone, kString, kInteger };
enum class ReturnKind { kNone, kBoolean, kInteger, kString };

struct MethodSignature {
    std::string name;  // "MPBesselJ"
    ParamKind param = ParamKind::kNone;
    ReturnKind result = ReturnKind::kNone;
};

// Parses a declaration in the host's syntax: a name, an optional parameter
// list "()", "(NAME as String)" or "(NAME as Integer)", and an optional
// result "as Boolean" / "as Integer" / "as String"; the keywords and type
// names in any case. Returns false, with a reason, for anything else.
bool ParseDeclaration(const std::string& declaration, MethodSignature& signature,
                      std::string& reason);

// One registered method.
struct HostMethod {
    std::string declaration;  // exactly as registered
    MethodSignature signature;
    bool callable = false;    // the declaration parsed
    std::string problem;      // why it did not
    REALproc function = nullptr;
};

class HostRuntime {
public:
    static HostRuntime& Instance();

    // The resolver handed to the plug-in: one of the four entry points by its
    // exact name, or null.
    static void* Resolve(const char* entryName);

    // Forgets everything from an earlier plug-in (methods, version, messages,
    // strings), then calls `entry` with the resolver.
    void Attach(REALPluginMainFn entry);

    // Loads the shared library at `path` (a bare name is a file in the
    // current directory), finds REALPluginMain and attaches it. On failure
    // returns false with a one-line reason.
    bool Load(const std::string& path, std::string& reason);

    // Closes a library opened by Load (the registered methods go with it).
    void Unload();

    // Attaches the last attached entry again: the plug-in registers its
    // methods anew and puts the calculator at its load-time state. False when
    // nothing was attached yet.
    bool Reattach();

    // Counts the attaches, so that a session knows when the methods changed.
    unsigned Generation() const { return generation_; }

    int32_t PluginVersion() const { return version_; }
    bool VersionRegistered() const { return versionRegistered_; }
    const std::vector<HostMethod>& Methods() const { return methods_; }

    // The registered method `token` names: its name as declared, with or
    // without the "MP" prefix, in any case. Null when there is none.
    const HostMethod* Find(const std::string& token) const;
    // The same for a token already in lower case: one look-up in the table
    // of lower-case names built once the plug-in has registered its methods.
    const HostMethod* FindLower(const std::string& lowerToken) const;

    // Calls one method; `text` and `number` are its argument when it takes a
    // String or an Integer. Returns the result as shown to a user ("true",
    // "false", the integer in decimal, the string's text), or nothing for a
    // method without result. The method must be callable.
    std::optional<std::string> Call(const HostMethod& method, const std::string& text = {},
                                    int32_t number = 0);

    // Messages shown through the message box since the last take, in order.
    std::vector<std::string> TakeMessages();

    // Host strings the plug-in holds that the runtime has not freed yet.
    std::size_t LiveStrings() const { return strings_.size(); }

    // Entry points, public so that the C resolver can hand them out.
    static void RegisterPluginVersion(int32_t version);
    static void PluginRegisterMethod(REALmethodDefinition* definition);
    static REALstring BuildString(const char* contents, int32_t length);
    static void RuntimeMsgBox(REALstring text);

    HostRuntime(const HostRuntime&) = delete;
    HostRuntime& operator=(const HostRuntime&) = delete;

private:
    HostRuntime() = default;
    ~HostRuntime();

    REALstring NewString(const char* contents, int32_t length);
    // Frees a string the runtime made; returns its text ("" for null).
    std::string ReleaseString(REALstring s);
    void Reset();
    void BuildIndex();

    int32_t version_ = 0;
    bool versionRegistered_ = false;
    std::vector<HostMethod> methods_;
    // Lower-case names with and without "MP"; the first registration wins.
    std::unordered_map<std::string, const HostMethod*> index_;
    std::vector<std::string> messages_;
    std::unordered_set<HostStringRecord*> strings_;
    std::string argumentText_;  // the text argument of the call under way
    void* library_ = nullptr;
    REALPluginMainFn entry_ = nullptr;
    unsigned generation_ = 0;
};

#endif
