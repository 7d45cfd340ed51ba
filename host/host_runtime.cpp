/*
 * Loads a plug-in, collects the methods it registers and calls them with strings the runtime owns.
 * Load opens the library and passes its entry to Attach, which hands out Resolve; the plug-in
 * calls back through the resolved functions, and PluginRegisterMethod parses each declaration into
 * methods_. BuildIndex then maps lower-case names to those entries for Find, and Call picks the
 * function pointer's type from the parsed signature. The index points into methods_, so it must be
 * built after registration ends, and entries found earlier are void after the next Attach or
 * Unload.
 */
#include "host/host_runtime.h"

#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// which bytes above 127 can be when char is signed.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A cursor over a declaration text.
class DeclarationReader {
public:
    explicit DeclarationReader(const std::string& text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }
    // A mismatch consumes nothing but blanks, so the caller can go on to test for something else
    // at the same place.
    bool Take(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Returns an empty string at the end or before punctuation and leaves it to the caller to
    // treat that as an error. In "(x as String)" it gives "x" once the parenthesis is taken.
    std::string Word() {
        SkipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

private:
    // A reference, not a copy: the text must outlive the reader.
    const std::string& text_;
    std::size_t pos_ = 0;
};

// Reads "as TYPE" and names the type in lower case; empty when absent.
bool ReadTypeClause(DeclarationReader& in, std::string& typeName, std::string& reason) {
    std::string as = in.Word();
    if (Lower(as) != "as") {
        reason = as.empty() ? "expected \"as\"" : "expected \"as\", found \"" + as + "\"";
        return false;
    }
    typeName = Lower(in.Word());
    if (typeName.empty()) {
        reason = "missing type after \"as\"";
        return false;
    }
    return true;
}

}  // namespace

// For "MPInput(inputString as String)" the name is "MPInput", the type word lowers to "string" and
// gives ParamKind::kString, and with nothing after the parenthesis the result stays
// ReturnKind::kNone.
bool ParseDeclaration(const std::string& declaration, MethodSignature& signature,
                      std::string& reason) {
    DeclarationReader in(declaration);
    // Filled locally and copied out at the end, so a failed parse leaves the caller's signature
    // untouched. PluginRegisterMethod relies on that when it looks for an empty name.
    MethodSignature parsed;
    parsed.name = in.Word();
    if (parsed.name.empty() || std::isdigit(static_cast<unsigned char>(parsed.name[0]))) {
        reason = "no method name";
        return false;
    }
    if (in.Take('(')) {
        if (!in.Take(')')) {
            std::string paramName = in.Word();
            if (paramName.empty()) {
                reason = "expected a parameter name";
                return false;
            }
            std::string typeName;
            if (!ReadTypeClause(in, typeName, reason)) return false;
            if (typeName == "string") {
                parsed.param = ParamKind::kString;
            } else if (typeName == "integer") {
                parsed.param = ParamKind::kInteger;
            } else {
                reason = "unsupported parameter type \"" + typeName + "\"";
                return false;
            }
            // A second parameter ends here, since a comma stands where the closing parenthesis is
            // expected.
            if (!in.Take(')')) {
                reason = "expected \")\" after the one parameter";
                return false;
            }
        }
    }
    if (!in.AtEnd()) {
        std::string typeName;
        if (!ReadTypeClause(in, typeName, reason)) return false;
        if (typeName == "boolean") {
            parsed.result = ReturnKind::kBoolean;
        } else if (typeName == "integer") {
            parsed.result = ReturnKind::kInteger;
        } else if (typeName == "string") {
            parsed.result = ReturnKind::kString;
        } else {
            reason = "unsupported result type \"" + typeName + "\"";
            return false;
        }
        if (!in.AtEnd()) {
            reason = "unexpected text after the result type";
            return false;
        }
    }
    signature = parsed;
    return true;
}

HostRuntime& HostRuntime::Instance() {
    static HostRuntime runtime;
    return runtime;
}

HostRuntime::~HostRuntime() { Reset(); }

// Each static_cast makes the compiler check that the entry point has the type the plug-in will
// call it by; after BitCast that type is lost.
void* HostRuntime::Resolve(const char* entryName) {
    if (entryName == nullptr) return nullptr;
    if (std::strcmp(entryName, "RegisterPluginVersion") == 0) {
        return BitCast<void*>(static_cast<RegisterPluginVersionFn>(&RegisterPluginVersion));
    }
    if (std::strcmp(entryName, "PluginRegisterMethod") == 0) {
        return BitCast<void*>(static_cast<PluginRegisterMethodFn>(&PluginRegisterMethod));
    }
    if (std::strcmp(entryName, "REALBuildString") == 0) {
        return BitCast<void*>(static_cast<REALBuildStringFn>(&BuildString));
    }
    if (std::strcmp(entryName, "RuntimeMsgBox") == 0) {
        return BitCast<void*>(static_cast<RuntimeMsgBoxFn>(&RuntimeMsgBox));
    }
    return nullptr;
}

// Frees strings the plug-in may still point to, so it must not use them afterwards. entry_,
// library_ and generation_ stay, which is what lets Reattach work.
void HostRuntime::Reset() {
    for (HostStringRecord* s : strings_) {
        delete[] s->chars;
        delete s;
    }
    strings_.clear();
    methods_.clear();
    index_.clear();
    messages_.clear();
    version_ = 0;
    versionRegistered_ = false;
}

void HostRuntime::Attach(REALPluginMainFn entry) {
    Reset();
    entry_ = entry;
    entry(&Resolve);
    // Not earlier: push_back can move the elements of methods_ and would leave the index with
    // dangling pointers.
    BuildIndex();
    ++generation_;
}

void HostRuntime::BuildIndex() {
    index_.clear();
    for (const HostMethod& m : methods_) {
        std::string name = Lower(m.signature.name);
        if (name.empty()) continue;
        // emplace keeps an existing key, so the first of two equal names wins. Methods that are
        // not callable are indexed too; whoever uses Find must check callable before Call.
        index_.emplace(name, &m);
    }
    // Names without the prefix second, so that a name as registered wins.
    for (const HostMethod& m : methods_) {
        std::string name = Lower(m.signature.name);
        // "MPAdd" is reachable as "mpadd" from the first pass and as "add" from this one, unless a
        // method registered as "Add" already holds that key. The size test keeps a bare "MP" from
        // giving an empty key.
        if (name.size() > 2 && name.compare(0, 2, "mp") == 0) index_.emplace(name.substr(2), &m);
    }
}

bool HostRuntime::Load(const std::string& path, std::string& reason) {
    // The earlier plug-in goes first, so after a failed load nothing is attached.
    Unload();
    // A bare file name means the file here, not a search of the library path.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes an unresolved function fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded afterwards.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        // dlerror names the file itself.
        reason = std::string("cannot load the plug-in: ") + (why ? why : path.c_str());
        return false;
    }
    dlerror();
    void* symbol = dlsym(library, "REALPluginMain");
    if (symbol == nullptr) {
        reason = "plug-in " + path + " has no REALPluginMain";
        // library_ is not set yet, so Unload could not close this handle later.
        dlclose(library);
        return false;
    }
    library_ = library;
    Attach(BitCast<REALPluginMainFn>(symbol));
    return true;
}

bool HostRuntime::Reattach() {
    if (entry_ == nullptr) return false;
    Attach(entry_);
    return true;
}

void HostRuntime::Unload() {
    // Before dlclose, because the registered function pointers lead into the library's code.
    // Clearing entry_ likewise makes Reattach return false instead of jumping into an unloaded
    // library.
    Reset();
    entry_ = nullptr;
    if (library_ != nullptr) {
        dlclose(library_);
        library_ = nullptr;
    }
}

const HostMethod* HostRuntime::Find(const std::string& token) const { return FindLower(Lower(token)); }

const HostMethod* HostRuntime::FindLower(const std::string& lowerToken) const {
    auto found = index_.find(lowerToken);
    return found == index_.end() ? nullptr : found->second;
}

std::optional<std::string> HostRuntime::Call(const HostMethod& method, const std::string& text,
                                             int32_t number) {
    const MethodSignature& sig = method.signature;
    // A text argument lives in the runtime's own record for the length of
    // the call: the plug-in only reads it, and frees nothing it did not make.
    HostStringRecord argumentRecord{0, nullptr};
    REALstring argument = nullptr;
    if (sig.param == ParamKind::kString) {
        // Copied into a member so that the characters are writable and stay put during the call.
        // The record is not in strings_, so if the plug-in passes its argument to RuntimeMsgBox,
        // ReleaseString copies the text and frees nothing.
        argumentText_.assign(text);
        argumentRecord.length = static_cast<int32_t>(argumentText_.size());
        argumentRecord.chars = argumentText_.data();
        argument = &argumentRecord;
    }
    std::optional<std::string> shown;
    switch (sig.result) {
    case ReturnKind::kNone:
        if (sig.param == ParamKind::kString) {
            BitCast<StringArgumentMethod>(method.function)(argument);
        } else if (sig.param == ParamKind::kInteger) {
            BitCast<IntegerArgumentMethod>(method.function)(number);
        } else {
            BitCast<PlainMethod>(method.function)();
        }
        break;
    case ReturnKind::kBoolean:
        shown = BitCast<BooleanQueryMethod>(method.function)() ? "true" : "false";
        break;
    case ReturnKind::kInteger:
        shown = std::to_string(BitCast<IntegerQueryMethod>(method.function)());
        break;
    case ReturnKind::kString:
        // The text is copied before the plug-in's string is freed. An empty result still yields a
        // value, "", unlike a method without result, which yields nothing.
        shown = ReleaseString(BitCast<StringQueryMethod>(method.function)());
        break;
    }
    return shown;
}

std::vector<std::string> HostRuntime::TakeMessages() {
    std::vector<std::string> taken;
    taken.swap(messages_);
    return taken;
}

REALstring HostRuntime::NewString(const char* contents, int32_t length) {
    if (length < 0) length = 0;
    // Owned here until the set holds it, so that a failed allocation on the
    // way leaks nothing.
    auto record = std::make_unique<HostStringRecord>();
    // make_unique zeroes the array, so the text ends in a zero byte that length does not count:
    // "abc" takes 4 bytes with length 3. With null contents the string is length zero bytes.
    auto chars = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
    if (contents != nullptr) std::memcpy(chars.get(), contents, static_cast<std::size_t>(length));
    record->length = length;
    strings_.insert(record.get());
    record->chars = chars.release();
    return record.release();
}

std::string HostRuntime::ReleaseString(REALstring s) {
    // Built with an explicit length, so zero bytes inside the text survive.
    std::string text(HostStringData(s), static_cast<std::size_t>(HostStringLength(s)));
    // Membership in strings_ decides ownership: a record the runtime did not allocate is read but
    // not deleted.
    if (s != nullptr && strings_.erase(s) > 0) {
        delete[] s->chars;
        delete s;
    }
    return text;
}

void HostRuntime::RegisterPluginVersion(int32_t version) {
    HostRuntime& self = Instance();
    self.version_ = version;
    self.versionRegistered_ = true;
}

// Keeps a method even when its declaration is not understood, with callable false and the reason
// in problem. "MPFoo(x as Double)" is listed as "MPFoo" with the problem: unsupported parameter
// type "double". The declaration is copied, so the plug-in's text need not outlast the call.
void HostRuntime::PluginRegisterMethod(REALmethodDefinition* definition) {
    if (definition == nullptr) return;
    HostMethod m;
    m.declaration = definition->declaration ? definition->declaration : "";
    m.function = definition->function;
    m.callable = ParseDeclaration(m.declaration, m.signature, m.problem);
    if (m.callable && m.function == nullptr) {
        m.callable = false;
        m.problem = "no function";
    }
    if (!m.callable && m.signature.name.empty()) {
        // Keep a name for listings even when the rest did not parse.
        DeclarationReader in(m.declaration);
        m.signature.name = in.Word();
    }
    Instance().methods_.push_back(std::move(m));
}

REALstring HostRuntime::BuildString(const char* contents, int32_t length) {
    return Instance().NewString(contents, length);
}

// Consumes the string: one made by REALBuildString is freed here, and the plug-in must not touch
// it again.
void HostRuntime::RuntimeMsgBox(REALstring text) {
    HostRuntime& self = Instance();
    self.messages_.push_back(self.ReleaseString(text));
}
