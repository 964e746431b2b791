/*
 * Runs a dialog that collects a period and one client. As the operator types, cbbClientRemoteQuery
 * returns lines that start with a client's ID, and cbbClientGetKeyValue later turns the chosen
 * line back into that ID by reading the part before the first comma. Both lookups share qryFilter,
 * so each closes it, sets its own SQL and reads through readFilter, which leaves it closed. OK
 * closes the dialog only after choiceComplete accepts the dates and the client.
 */
#include "orders/ufilter.h"

#include <charconv>

#include "dataview/blank_text.h"
#include "dataview/dialog_layout.h"
#include "dataview/required_fields.h"
#include "dataview/search_sql.h"
#include "dataview/search_text.h"
#include "host/main_module.h"
#include "web/session.h"

namespace orders {
namespace {

namespace json = boost::json;
using dataview::caption;
using dataview::placed;
using dataview::trimmed;

constexpr const char* kFont = "Roboto Cn";
constexpr int kFilterIconIndex = 10;

// Clients whose name or contract number holds the typed text (a LIKE pattern).
std::string suggestionsSql() {
    // Typed text of up to 300 characters between the pattern's two "%".
    return "select *\n"
           "  from v_clients\n"
           " where " +
           dataview::likeAnySql({"nm", "cast(PINCD as varchar(300))"}, 302);
}

constexpr const char* kClientIdSql = "select id from tb_clients where (id = :p_id)";

// The format concerns what the operator sees; choiceComplete compares the values in another form,
// with the year first.
web::DateEdit& dateField(web::Form& form, const char* name, int left, int top) {
    auto& edit = placed(form.add<web::DateEdit>(), name, left, top, 140);
    edit.setFormat("dd.MM.yyyy");
    return edit;
}

}  // namespace

// The members are built in the order the class declares them. module has to stay ahead of
// qryFilter, which takes its connection and read transaction from it.
TfrmFilter::TfrmFilter(web::Session& session)
    : web::Form(session),
      module(host::TUniMainModule::of(*this)),
      qryFilter(module.con(), module.trRead),
      UniLabel1(caption(*this, "UniLabel1", "ЗАЯВКИ С", 12, 14)),
      begdt(dateField(*this, "begdt", 90, 14)),
      UniLabel2(caption(*this, "UniLabel2", "ПО", 250, 14)),
      enddt(dateField(*this, "enddt", 280, 14)),
      chkboxclient(placed(add<web::CheckBox>("КЛИЕНТ"), "chkboxclient", 12, 56, 76)),
      cbbClient(placed(add<web::ComboBox>(), "cbbClient", 90, 56, 400)),
      UniSFButton1(placed(add<web::Button>("ОТМЕНА"), "UniSFButton1", 300, 116, 90, 32)),
      UniSFButton2(placed(add<web::Button>("ОК"), "UniSFButton2", 400, 116, 90, 32)) {
    setName("frmFilter");
    setCaption("Выборка данных . . .");
    setClientSize(501, 158);
    setFont(kFont, 13);
    setClosable(true);
    setIcon(module.iconwindows.icon(kFilterIconIndex));
    // The client box starts hidden and appears when the check box is ticked.
    cbbClient.setVisible(false);

    chkboxclient.onChange = [this] { chkboxclientClick(); };
    cbbClient.onRemoteQuery = [this](const std::string& typed) {
        return cbbClientRemoteQuery(typed);
    };
    cbbClient.onGetKeyValue = [this](const std::string& text) {
        return cbbClientGetKeyValue(text);
    };
    UniSFButton1.onClick = [this] { close(web::ModalResult::Cancel); };
    UniSFButton2.onClick = [this] { UniSFButton2Click(); };
}

// Closes the query on both ways out and passes an exception on, so a failed lookup does not leave
// qryFilter open for the next one.
void TfrmFilter::readFilter(const std::function<void()>& read) {
    try {
        read();
    } catch (...) {
        qryFilter.close();
        throw;
    }
    qryFilter.close();
}

std::vector<std::string> TfrmFilter::cbbClientRemoteQuery(const std::string& typed) {
    std::vector<std::string> suggestions;
    const std::string text = trimmed(typed);
    // Blank text gives no suggestions. Without this check the pattern would match practically the
    // whole client list.
    if (text.empty()) {
        return suggestions;
    }
    qryFilter.close();
    qryFilter.setSql(suggestionsSql());
    qryFilter.setParameter("p_searchedit", dataview::containsPattern(text));
    readFilter([&] {
        qryFilter.open();
        for (qryFilter.first(); !qryFilter.eof(); qryFilter.next()) {
            // The ID must stay first and be followed by a comma, because cbbClientGetKeyValue
            // reads it back from there.
            suggestions.push_back(qryFilter.field("ID").asString() + ", " +
                                  qryFilter.field("NM").asString() + ", " +
                                  qryFilter.field("PINCD").asString());
        }
    });
    return suggestions;
}

json::value TfrmFilter::cbbClientGetKeyValue(const std::string& text) {
    json::value key = nullptr;
    if (text.empty()) {
        return key;
    }
    // A leading part that is no whole number names no client: no need to ask the database
    // (which would refuse to compare it with an id).
    const std::string leading = trimmed(std::string_view(text).substr(0, text.find(',')));
    std::int32_t id = 0;
    const auto [end, error] = std::from_chars(leading.data(), leading.data() + leading.size(), id);
    // The number must use up the whole part: "17a" stops at the "a" and is refused. A value too
    // large for 32 bits sets error and is refused too.
    if (leading.empty() || error != std::errc{} || end != leading.data() + leading.size()) {
        return key;
    }
    qryFilter.close();
    qryFilter.setSql(kClientIdSql);
    qryFilter.setParameter("p_id", id);
    readFilter([&] {
        qryFilter.open();
        // The key is taken from the row found, so a well-formed number without a client leaves it
        // null.
        if (!qryFilter.isEmpty()) {
            key = qryFilter.field("ID").asInt64();
        }
    });
    return key;
}

void TfrmFilter::chkboxclientClick() {
    cbbClient.setVisible(chkboxclient.checked());
}

bool TfrmFilter::choiceComplete() {
    // Dates travel as "yyyy-mm-dd", whose text order is the order of the days.
    const auto& first = begdt.value();
    const auto& last = enddt.value();
    // The order is checked when both dates are filled in; an empty one skips this test. Equal
    // dates pass, which allows a period of one day.
    if (first.is_string() && last.is_string() && last.get_string() < first.get_string()) {
        session().callout(enddt, "Конец периода раньше его начала", dataview::kCalloutLook);
        return false;
    }
    // A statement is one client's: a typed text that names no client is no choice.
    if (!chkboxclient.checked() || !cbbClient.keyValue().is_int64()) {
        session().callout(
            chkboxclient.checked() ? static_cast<web::Component&>(cbbClient) : chkboxclient,
            "Выберите клиента", dataview::kCalloutLook);
        return false;
    }
    return true;
}

void TfrmFilter::UniSFButton2Click() {
    if (!choiceComplete()) {
        return;
    }
    session().withMask("Ждем загружаю...", [this] { close(web::ModalResult::Ok); });
}

}  // namespace orders
