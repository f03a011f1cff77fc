#pragma once
// The records of the working files handed to outside editors: what was
// handed out, and what is due to go back.  session/ZopeSession.h includes
// them.

#include "lib/WorkFiles.h"

#include <cstdint>
#include <string>

// A working file handed to an outside editor.  Changes are found by
// content: the digests say which bytes went out last and which are not to
// go again until they change (the server refused them, or the user kept
// them back).  The file's stamp says when its bytes need reading at all:
// while it keeps the stamp it had when the watcher last settled on it, it
// is not read again.
struct TWorkFile {
    std::string Name;          // in the working directory
    std::string Path;          // the object it was written for
    std::string MetaType;      // that object's
    uint64_t Serial = 0;       // that object's record, 0 while a new connection has not listed it
    bool Orphaned = false;     // written for a connection to another server: no longer watched
    bool Deleted = false;      // its object was deleted through the program: no longer watched
    double HandedOut = 0;      // local date-time of the hand-out
    std::string Sent;          // digest of the bytes last handed out or stored
    long long SentSize = -1;   // and their length
    std::string Held;          // digest of bytes not to send again
    // The stamp at which the watcher last settled on the file (nothing to
    // send, sent, held back or refused), and the digest of its bytes then
    // (empty when they were refused unread).  Size -1: none.
    TFileStamp Seen;
    std::string SeenDigest;
};

// A working file whose object is due to receive it, with the bytes read,
// or one that is not to go to the server at all (Refused says why, as the
// end of a sentence, and Bytes stay empty).
struct TDueFile {
    std::string Name;
    std::string Path;
    std::string MetaType;
    uint64_t Serial = 0;
    std::string Bytes;
    std::string Refused;
    // Of the file as it was read: the digest of Bytes (empty when it was
    // not read), its stamp, and whether the stamp cannot stay the same
    // through a later change.
    std::string Digest;
    TFileStamp Stamp;
    bool Settled = false;
};
