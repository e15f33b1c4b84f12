#pragma once

namespace norva::host {

// What the host sets in its database session before it hands the session to the plug-in.
struct SessionSettings {
    int language = 1; // 1 Portuguese, 2 Spanish, 3 English
    int company = 1;
    bool denyInsert = false;
    bool denyUpdate = false;
    bool denyDelete = false;
    int clockOffsetMinutes = 0; // how far the server clock runs ahead of the local one

    bool operator==(const SessionSettings&) const = default;
};

} // namespace norva::host
