// The plug-in's side of the host binding: the kept resolver, the cached entry
// points and the one message routine through which every refusal and warning
// reaches the user.
#ifndef STACKCALC_BINDING_HOST_INTERFACE_H
#define STACKCALC_BINDING_HOST_INTERFACE_H

#include <string>

#include "binding/host_api.h"

// Keeps the host's resolver for all later look-ups (and forgets cached ones).
void BindHost(REALResolver resolver);

// Looks up RegisterPluginVersion (not kept) and calls it.
void AnnounceVersion(int32_t version);

// Registers one method definition with the host.
void RegisterMethod(REALmethodDefinition* definition);

// A new host string holding `length` characters of `text`; null when the host
// offers no REALBuildString.
REALstring MakeHostString(const char* text, size_t length);

// The characters of a host string.
std::string HostStringText(REALstring s);

// Shows one message in the host's message box; changes no calculator state.
void ReportError(const char* message);

#endif
