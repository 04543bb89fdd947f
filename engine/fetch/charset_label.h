// Charset labels as servers write them, and the converter name each one opens.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The label without surrounding ASCII whitespace and quotes ("\"GBK\" " gives "GBK").
std::string clean_charset_label(std::string_view label);

// "iso-8859-1" in any letter case: a label so often wrong that the detector decides instead.
bool is_iso_8859_1_label(std::string_view cleaned_label);

// The converter to open for a cleaned label. Every GB label gives "GB18030": servers label GBK
// pages "gb2312", and a strict GB2312 decoder turns the GBK-only characters (such as the 镕 of
// a name) into garbage, while GB18030 is the superset of both. Other labels are kept as they are.
std::string converter_name_for(std::string_view cleaned_label);

}  // namespace quorvane
