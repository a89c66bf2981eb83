#pragma once
// Names and paths inside the router's commands, for the drivers that write
// the router's do-file: the same name rules as the DSN file, so that the
// command names what the DSN file names, and nothing in a name can end the
// command line or the quoted argument early.
#include <memory>

#include "afx/string.h"
#include "dsnbridge/router_type.h"

class CDesign;
class CNet;

namespace dsnbridge {

struct WrittenNames;

// The text holds a line break or another control character.
DSNBRIDGE_EXPORT bool HasControlCharacter(const CString& text);

// The names the design file of a design gives its nets, for the commands
// of a do-file that goes with that file: made from the design alone by the
// table the writer uses, so that a net whose changed name met another's
// ("G\"ND" beside "G__ND") is named as the design file names it.
class DSNBRIDGE_EXPORT CommandNetNames {
public:
    explicit CommandNetNames(const CDesign* design);
    ~CommandNetNames();
    CommandNetNames(const CommandNetNames&) = delete;
    CommandNetNames& operator=(const CommandNetNames&) = delete;

    // The net's name in the design file, as the double-quoted argument of a
    // command. False when it holds a control character, which no quoting
    // keeps on one line.
    bool Name(const CNet* net, CString& text) const;

private:
    std::unique_ptr<WrittenNames> m_pNames;
};

// A path as the double-quoted argument of a command ("write session
// \"%s\""): taken as it stands, since any change would point the router at
// another file. False when it holds a double quote or a control character.
DSNBRIDGE_EXPORT bool CommandPath(const CString& path);

}  // namespace dsnbridge
