#pragma once

#include <string>
#include <vector>

#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/choice_inputs.h"
#include "web/controls/combo_inputs.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"

namespace host {
class TUniMainModule;
}

namespace orders {

// "Выборка данных . . .": asks for a period and, optionally, one client chosen from
// suggestions that the server gives as the operator types. The caller sets the dates, the
// check box and the drop-down's visibility, shows the dialog modally and after OK reads
// begdt, enddt and the key value of cbbClient (the client's ID or null).
class TfrmFilter : public web::Form {
public:
    explicit TfrmFilter(web::Session& session);

    host::TUniMainModule& module;
    db::Query qryFilter;

    web::Label& UniLabel1;
    web::DateEdit& begdt;
    web::Label& UniLabel2;
    web::DateEdit& enddt;
    web::CheckBox& chkboxclient;
    web::ComboBox& cbbClient;
    web::Button& UniSFButton1;
    web::Button& UniSFButton2;

    // Suggestions for the typed text: "ID, NM, PINCD" of every client whose name or
    // contract number contains it, in any mix of upper and lower case.
    std::vector<std::string> cbbClientRemoteQuery(const std::string& typed);
    // The ID of the client a text names by its leading part (up to the first ","); null
    // when the text is empty or names no client.
    boost::json::value cbbClientGetKeyValue(const std::string& text);

private:
    void chkboxclientClick();
    // OK takes a period whose end is not before its start and a client picked from the
    // suggestions; otherwise a callout at the box to correct, and the dialog stays.
    bool choiceComplete();
    void UniSFButton2Click();
    // Runs `read`, which opens and reads qryFilter; the query is closed also on failure.
    void readFilter(const std::function<void()>& read);
};

}  // namespace orders
