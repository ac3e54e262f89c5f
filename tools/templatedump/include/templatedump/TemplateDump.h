#pragma once
// Writes a parsed UI template as text, one record, placement, binding, action and step per line.
// Its faults are the engine's own (ui/TemplateReader.h's ReadTemplateChecked, ui/TemplateCheck.h):
// the tool has no checks of its own.

#include <string>

struct TTemplate;

namespace templatedump {

// The whole template as text, records first (file order), then actions.
std::string DumpTemplate(const TTemplate& templ);

}  // namespace templatedump
