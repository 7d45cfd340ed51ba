// The page's files (web/page/), embedded in the program when it is built.
#ifndef STACKCALC_WEB_PAGE_FILES_H
#define STACKCALC_WEB_PAGE_FILES_H

#include <string_view>

struct PageFile {
    std::string_view name;  // "index.html"
    std::string_view type;  // "text/html; charset=utf-8"
    std::string_view body;
};

// The file of that name, or null.
const PageFile* FindPageFile(std::string_view name);

#endif
