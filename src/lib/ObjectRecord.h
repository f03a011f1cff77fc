#pragma once
// The record behind every tree node: what Quillet knows of one object on
// the server.

#include <cstdint>
#include <string>

struct TItem {
    std::string Title;
    std::string Id;
    std::string Path;
    std::string EditFile;   // working file name, or "TheEditor_" + number
    std::string MetaType;
    std::string ContentType;   // a File's content type, when it is known
    std::string DateTime;
    int32_t Size = 0;
    double LastOpened = 0.0;  // local date-time in days since 1899-12-30; 0 = never
    bool Listed = false;
    // Not shown anywhere: a number that names the node for the whole run,
    // so that working files and editor windows reach their own object even
    // when absolute indices move.
    uint64_t Serial = 0;
};
