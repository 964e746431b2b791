/*
 * Describes the tables whose changes are recorded and turns their stored values into readable
 * text. Each table lists its columns with a label and a shape, and a scope joins the tables shown
 * in one history. The history reader builds its query from a scope, finds a changed column with
 * HistoryTable::field() and formats the old and new values with valueText(). A value that cannot
 * be interpreted is shown as stored, so old or unexpected data still appears.
 */
#include "history/history_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "dataview/payment_types.h"
#include "schedule/rule_captions.h"
#include "web/controls/text_inputs.h"

namespace history {

namespace {

// The numbers are the codes stored in ORDERSRC. Changing one would relabel changes already
// recorded; a code not listed here is shown as the bare number.
constexpr std::array kOrderSources = {Choice{1, "По звонку"}, Choice{2, "С сайта"},
                                      Choice{3, "Другое"}, Choice{4, "По графику"}};
// Filled at compile time from the shared payment table, so a type added there gets its name in the
// history without an edit here.
constexpr auto kPaymentTypes = [] {
    std::array<Choice, dataview::kPaymentTypes.size()> choices{};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        choices[i] = {dataview::kPaymentTypes[i].code, dataview::kPaymentTypes[i].name};
    }
    return choices;
}();

// The same approach for schedule rules: the enum value of the kind is the stored code, and the
// caption comes from the shared rule table.
constexpr auto kRuleKinds = [] {
    std::array<Choice, schedule::kRuleCaptions.size()> choices{};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const schedule::RuleCaption& rule = schedule::kRuleCaptions[i];
        choices[i] = {static_cast<int>(rule.kind), rule.caption};
    }
    return choices;
}();

// lookupCase() replaces the first ":value" in such a query with the history column, h.OLD_VALUE or
// h.NEW_VALUE. Each lookup query must therefore contain it exactly once and return at most one
// row, since it is used as a single value.
constexpr const char* kClientName = "select NM from TB_CLIENTS where ID = :value";
constexpr const char* kGoodsName = "select SHNM from TB_GOODS where ID = :value";
constexpr const char* kDriverName = "select NM from TB_DRIVER where ID = :value";
constexpr const char* kRegionName = "select NM from TB_REGION where ID = :value";

// Labels as the order editor writes them (in capitals there); the columns it fills without
// showing them are named as the orders register names them.
constexpr std::array kOrderFields = {
    HistoryField{"ORDERNUM", "№ заказ"},
    HistoryField{"ORDERDT", "Дата заявки", ValueShape::Date},
    HistoryField{"IDCLIENT", "Клиент", ValueShape::Lookup, kClientName},
    HistoryField{"PINCD", "Номер договора"},
    HistoryField{"DQTY", "Факт"},
    HistoryField{"RQTY", "Возврат тара"},
    HistoryField{"STSCD", "Активный", ValueShape::YesNo},
    HistoryField{"REMARK", "Примечание для водителя"},
    HistoryField{"IDLIMIT", "Лимит"},
    HistoryField{"ORDERSRC", "Заявка", ValueShape::Choice, {}, kOrderSources},
    HistoryField{"ORDERSTATE", "Доставлено", ValueShape::YesNo},
    HistoryField{"PQTY", "Оплачено за шт"},
    HistoryField{"PRICE", "Цена", ValueShape::Price},
    HistoryField{"ID_GOODS", "Товар", ValueShape::Lookup, kGoodsName},
    HistoryField{"ID_DRIVER", "Водитель", ValueShape::Lookup, kDriverName},
    HistoryField{"ID_REGION", "Район", ValueShape::Lookup, kRegionName},
    HistoryField{"TYPE_PAYMENT", "Тип оплаты", ValueShape::Choice, {}, kPaymentTypes},
};

// Labels as the client editor writes them.
constexpr std::array kClientFields = {
    HistoryField{"NM", "Наименование клиента"},
    HistoryField{"TPCD", "Тип клиента", ValueShape::Lookup,
                 "select NM from TB_SETTINGS where TYPE_SETTINGS = 2 and ID = :value"},
    HistoryField{"RGDT", "Дата регистрация", ValueShape::Date},
    HistoryField{"PINCD", "Номер договора"},
    HistoryField{"PHONE", "Контактный телефон"},
    HistoryField{"IDGOOD", "Товар", ValueShape::Lookup, kGoodsName},
    HistoryField{"IDDRIVER", "Водитель", ValueShape::Lookup, kDriverName},
    HistoryField{"IDREGION", "Район", ValueShape::Lookup, kRegionName},
    HistoryField{"TPDL", "Интервал доставки", ValueShape::Lookup,
                 "select NM from TB_SETTINGS where TYPE_SETTINGS = 3 and ID = :value"},
    HistoryField{"ADDR", "Адрес клиента"},
    HistoryField{"QTY", "Количество по договору"},
    HistoryField{"DQTY", "Доставлено"},
    HistoryField{"RQTY", "Возврат пустой тары"},
    HistoryField{"STSCD", "Активный", ValueShape::YesNo},
};

// Labels as the client editor's schedule panel writes them (in capitals there).
constexpr std::array kScheduleFields = {
    HistoryField{"RULE_KIND", "Правило", ValueShape::Choice, {}, kRuleKinds},
    HistoryField{"WEEKDAYS", "Дни недели", ValueShape::Weekdays},
    HistoryField{"EVERY_N", "Каждые N"},
    HistoryField{"ANCHOR_DT", "Отсчёт от", ValueShape::Date},
    HistoryField{"MONTH_DAY", "Число месяца"},
    HistoryField{"MONTH_WEEK", "Неделя (5 - посл.)"},
    HistoryField{"BOTTLES", "Бутылей"},
    HistoryField{"ID_GOODS", "Товар", ValueShape::Lookup, kGoodsName},
    HistoryField{"TYPE_PAYMENT", "Тип оплаты", ValueShape::Choice, {}, kPaymentTypes},
    HistoryField{"VALID_FROM", "Действует с", ValueShape::Date},
    HistoryField{"VALID_UNTIL", "Действует по", ValueShape::Date},
};

// The labels name the pause themselves because these changes are shown among the schedule's own,
// under the same "График: " prefix.
constexpr std::array kPauseFields = {
    HistoryField{"FROM_DT", "Пауза с", ValueShape::Date},
    HistoryField{"UNTIL_DT", "Пауза до", ValueShape::Date},
    HistoryField{"REASON", "Причина паузы"},
};

// Only the columns listed get a label and a shape; a change to another column is shown under its
// raw column name.
constexpr std::array kSkipFields = {
    HistoryField{"SKIP_DT", "Пропустить дату", ValueShape::Date},
    HistoryField{"REASON", "Причина пропуска"},
};

// The position is the bit number in the stored mask: bit 0 is Monday, bit 6 is Sunday.
constexpr std::array<std::string_view, 7> kWeekdayNames = {"пн", "вт", "ср", "чт",
                                                           "пт", "сб", "вс"};

// Mask 5 is 1 + 4, bits 0 and 2, and gives "пн,ср". Bits above 6 are ignored, and a mask with none
// of the seven days gives the dash that also stands for an empty value.
std::string weekdaysText(long long bits) {
    std::string text;
    for (std::size_t day = 0; day < kWeekdayNames.size(); ++day) {
        if ((bits & (1LL << day)) != 0) {
            text += text.empty() ? "" : ",";
            text += kWeekdayNames[day];
        }
    }
    return text.empty() ? "—" : text;
}

// Accepts the text only when all of it is one number: "12" gives 12, while "12a", " 12", an empty
// text and a number too large for long long give nothing. Callers then fall back to the stored
// text.
std::optional<long long> wholeNumber(const std::string& text) {
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

// Compares the column name exactly, case included. The pointer refers to the table's own field
// list, and nullptr means an undescribed column, for which the history uses the column name as
// label.
const HistoryField* HistoryTable::field(std::string_view column) const {
    const auto found = std::ranges::find(fields, column, &HistoryField::column);
    return found == fields.end() ? nullptr : &*found;
}

// The table is a local static, built on the first call, so the returned reference stays valid for
// the scopes that use it.
const HistoryTable& ordersHistory() {
    static const HistoryTable table{"TB_ORDERS", "заказ создан", "заказ удалён,", kOrderFields};
    return table;
}

const HistoryTable& clientsHistory() {
    static const HistoryTable table{"TB_CLIENTS", "клиент создан", "клиент удалён,", kClientFields};
    return table;
}

// The last argument is put before each line of this table. A delete is written as prefix, deleted
// text, label and value, for example "График: удалён, Бутылей 3", which is why the deleted text
// ends in a comma.
const HistoryTable& schedulesHistory() {
    static const HistoryTable table{"TB_SCHEDULES", "создан", "удалён,", kScheduleFields,
                                    "График: "};
    return table;
}

// Here the created text has a comma too, as a label and value can follow it: "График: пауза
// добавлена, Причина паузы" and then the reason.
const HistoryTable& schedulePausesHistory() {
    static const HistoryTable table{"TB_SCHEDULE_PAUSES", "пауза добавлена,", "пауза удалена,",
                                    kPauseFields, "График: "};
    return table;
}

const HistoryTable& scheduleSkipsHistory() {
    static const HistoryTable table{"TB_SCHEDULE_SKIPS", "пропуск добавлен,", "пропуск удалён,",
                                    kSkipFields, "График: "};
    return table;
}

// The array is static so that it outlives the call, whatever the scope keeps of it.
HistoryScope orderHistoryScope() {
    static const std::array parts = {HistoryPart{ordersHistory()}};
    return parts;
}

HistoryScope clientHistoryScope() {
    // A client has at most one schedule (UQ_TB_SCHEDULES_CLIENT); its pauses and skips are
    // recorded under its ID too.
    static constexpr std::string_view kClientsSchedule =
        "(select s.ID from TB_SCHEDULES s where s.ID_CLIENT = :ROW_ID)";
    // The subquery is set as the row key after "h.ROW_ID =", and the :ROW_ID inside it is still
    // the client's ID. For a client without a schedule it is null, so those three parts match
    // nothing. The clients table stands first because the reader falls back to the first part for
    // a table name it does not find; the order of the lines does not depend on it, as the rows are
    // sorted by history ID.
    static const std::array parts = {
        HistoryPart{clientsHistory()},
        HistoryPart{schedulesHistory(), kClientsSchedule},
        HistoryPart{schedulePausesHistory(), kClientsSchedule},
        HistoryPart{scheduleSkipsHistory(), kClientsSchedule},
    };
    return parts;
}

// The shape chooses how the stored text is read. lookedUp is used for Lookup alone and is the name
// the query found for the stored ID.
std::string valueText(const HistoryField& field, const std::string& stored, bool isNull,
                      const std::string& lookedUp) {
    // This comes before the shapes, so a null YesNo value gives the dash and not "Да".
    if (isNull || stored.empty()) {
        return "—";
    }
    switch (field.shape) {
        case ValueShape::Plain:
            return stored;
        case ValueShape::Price: {
            char* end = nullptr;
            const double number = std::strtod(stored.c_str(), &end);
            // When strtod() reads no number it leaves end at the start of the text, and the text
            // is shown unchanged.
            return end == stored.c_str() ? stored : web::formatNumberText(number, -1, ",", " ");
        }
        case ValueShape::Date: {
            const std::string shown = web::formatDateText(stored, "dd.MM.yyyy");
            return shown.empty() ? stored : shown;
        }
        case ValueShape::YesNo:
            // Anything but exactly "0" counts as yes, so "1" and "2" both give "Да".
            return stored == "0" ? "Нет" : "Да";
        case ValueShape::Choice: {
            const auto number = wholeNumber(stored);
            // number is an optional: when the text was not a whole number it equals no choice, and
            // the search ends without a match. For ORDERSRC, "2" gives "С сайта", while "9" stays
            // "9".
            const auto found = std::ranges::find_if(
                field.choices, [&](const Choice& choice) { return number == choice.value; });
            return found == field.choices.end() ? stored : std::string(found->caption);
        }
        case ValueShape::Lookup:
            // The name is empty when the row referred to no longer exists; the bare ID is then
            // shown.
            return lookedUp.empty() ? stored : lookedUp;
        case ValueShape::Weekdays: {
            const auto bits = wholeNumber(stored);
            return bits ? weekdaysText(*bits) : stored;
        }
    }
    // Reached only when the shape is none of the values above, since each case returns.
    return stored;
}

}  // namespace history
