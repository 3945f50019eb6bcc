// The engine's named parameters: search and time-management settings of
// kairo gtp that matches tune, settable by name from the command line
// (--param NAME=VALUE) and over GTP (kairo-param NAME VALUE).
#pragma once

#include <string>

#include "CGtpEngine.h"

namespace kairo::gtp {

// Sets one parameter from its text; false (with the reason in error) for an
// unknown name or a value out of range, leaving options unchanged.
bool SetParam(Options& options, const std::string& name, const std::string& value,
              std::string& error);
// "name value" lines of every parameter, in the table's order.
std::string ParamValues(const Options& options);
// The help text: one line per parameter with its range and default.
std::string ParamHelp();

}  // namespace kairo::gtp
