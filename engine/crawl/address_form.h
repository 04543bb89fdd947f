// The form of an address, with which a site writes all its articles alike: the path with each
// run of digits made one '#', and the query's keys. "/info/1030/17830.htm" and
// "/info/1052/4229.htm" share the form "/info/#/#.htm".
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// An address's path and query, without its fragment: "/" when it has no path.
std::string_view path_and_query(std::string_view address);

// The address prefix under which a column's sub-columns lie ("/xwgg/" for "/xwgg.htm",
// "/xyzx/" for "/xyzx/index.html"), or "" when the address shows no such place.
std::string column_subtree(const std::string& address);

std::string address_form(std::string_view address);

// The coarser form of a column page's address: besides digits, each folder or file name made
// of letters alone becomes '*' ("/dyyd/jtzx/gqxjh/index.html" gives "/*/*/*/index.html"), so
// that columns at one depth of a site's tree, or its departments' sites, share a form.
std::string column_form(std::string_view address);

// Whether `address` is another home page beside the site's: in the home page's folder, named as
// home pages are with a number ("/index7.html" beside "/" or "/index.html"). Sites built on the
// common school systems give each department, college or topic such a portal of its own.
bool is_portal_beside(std::string_view address, std::string_view home_address);

}  // namespace quorvane
