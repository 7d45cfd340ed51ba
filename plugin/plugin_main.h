// The plug-in's only export, called once by the host after loading.
#ifndef STACKCALC_PLUGIN_PLUGIN_MAIN_H
#define STACKCALC_PLUGIN_PLUGIN_MAIN_H

#include "binding/host_api.h"

extern "C" __attribute__((visibility("default"))) void REALPluginMain(REALResolver resolver) noexcept;

#endif
