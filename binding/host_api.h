// The binary interface between the plug-in and its host. Both sides include
// this header: the plug-in to call the host's entry points, the command-line
// host to provide them. Everything here is plain C so that the host may be
// written in any language that can follow these layouts.
#ifndef STACKCALC_BINDING_HOST_API_H
#define STACKCALC_BINDING_HOST_API_H

#include <stddef.h>
#include <stdint.h>

extern "C" {

// A host string: the host allocates it and owns its storage. The plug-in reads
// and fills it only through HostStringLength and HostStringData below.
struct HostStringRecord {
    int32_t length;  // number of characters, no terminating NUL counted
    char* chars;     // `length` characters, not necessarily NUL-terminated
};
typedef HostStringRecord* REALstring;

// Looks up one host entry point by its exact name; null when the host has none.
typedef void* (*REALResolver)(const char* entryName);

// The host's entry points, as looked up through the resolver.
typedef void (*RegisterPluginVersionFn)(int32_t version);
struct REALmethodDefinition;
typedef void (*PluginRegisterMethodFn)(REALmethodDefinition* definition);
typedef REALstring (*REALBuildStringFn)(const char* contents, int32_t length);
typedef void (*RuntimeMsgBoxFn)(REALstring text);

// One registered method. `function` is stored type-erased; its real signature
// follows from the declaration text ("MPOutput() as String" returns a
// REALstring, "MPInput(inputString as String)" takes one, and so on).
typedef void (*REALproc)(void);
struct REALmethodDefinition {
    REALproc function;
    REALproc setterFunction;  // always null: no method is a property
    const char* declaration;
};

// The signatures a declaration text can stand for.
typedef void (*PlainMethod)(void);
typedef bool (*BooleanQueryMethod)(void);
typedef int32_t (*IntegerQueryMethod)(void);
typedef REALstring (*StringQueryMethod)(void);
typedef void (*StringArgumentMethod)(REALstring);
typedef void (*IntegerArgumentMethod)(int32_t);

// The plug-in's only export.
typedef void (*REALPluginMainFn)(REALResolver resolver);
}

// Accessors for host strings; a null string, and one whose character pointer
// is null whatever its length, reads as empty.
inline int32_t HostStringLength(REALstring s) { return (s && s->chars) ? s->length : 0; }
inline const char* HostStringData(REALstring s) { return (s && s->chars) ? s->chars : ""; }

#endif
