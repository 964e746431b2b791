/*
 * Turns message box results into their texts and back, the way back comparing against toString so
 * that each text is written once.
 */
#include "web/dialogs.h"

#include "web/component.h"

namespace web {

const char* toString(MessageResult result) {
    switch (result) {
        case MessageResult::Ok:
            return "ok";
        case MessageResult::Cancel:
            return "cancel";
        case MessageResult::Yes:
            return "yes";
        case MessageResult::No:
            return "no";
        case MessageResult::Closed:
            return "closed";
    }
    return "cancel";
}

MessageResult messageResultFrom(const std::string& text) {
    // A new result must be listed here too, or its text ends in the Error below.
    for (auto result : {MessageResult::Ok, MessageResult::Cancel, MessageResult::Yes,
                        MessageResult::No, MessageResult::Closed}) {
        if (text == toString(result)) {
            return result;
        }
    }
    throw Error("unknown message box result '" + text + "'");
}

}  // namespace web
