// Lists that a page carries as data for its own script to show: a column page of the 大汉 JCMS
// site groups (common for education bureaus) holds its entries in a
// <script type="text/xml"><datastore><recordset><record><![CDATA[<li>...</li>]]></record>...
// block, and the browser shows them as the list. Reading them is reading the page's text, not
// running its script.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The page's markup with each such data block replaced by its records' markup, in order, as the
// browser shows them; the markup unchanged when it has none.
std::string with_embedded_records(std::string_view html);

}  // namespace quorvane
