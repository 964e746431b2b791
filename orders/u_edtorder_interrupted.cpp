// The order editor when the connection to the database breaks during a save.
#include "dataview/editor_save.h"
#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/main_module.h"
#include "orders/u_edtorder.h"
#include "web/session.h"

namespace orders {

namespace {

constexpr const char* kStoredText = "Связь с базой данных прервалась, но заказ сохранён.";
constexpr const char* kNotStoredText =
    "Связь с базой данных прервалась: заказ не сохранён. Повторите сохранение.";
constexpr const char* kUnknownText =
    "Связь с базой данных прервалась во время сохранения заказа, и проверить, сохранён ли он, "
    "пока нельзя. Проверьте список заказов, когда связь восстановится.";

}  // namespace

db::InterruptedWrite Tfrmedtorder::orderStored() {
    // The row as this save wrote it: its ID, and for an edit the edit time the save set.
    try {
        db::Statement check(module.con(),
                            "select 1 from TB_ORDERS where ID = :ID and "
                            "EDTIME is not distinct from :EDTIME");
        check.setParameter("ID", qryedtOrders.field("ID").value());
        check.setParameter("EDTIME", qryedtOrders.field("EDTIME").value());
        db::Transaction read(module.con(), db::TransactionKind::ReadCommittedReadOnly);
        read.start();
        std::vector<db::Value> row;
        const bool found = check.openCursor(read).fetch(row);
        read.commit();
        return found ? db::InterruptedWrite::Stored : db::InterruptedWrite::NotStored;
    } catch (const db::Error&) {
        return db::InterruptedWrite::Unknown;
    }
}

void Tfrmedtorder::saveInterrupted(bool duringCommit) {
    const db::InterruptedWrite outcome =
        duringCommit ? orderStored() : db::InterruptedWrite::NotStored;
    const bool stored = outcome == db::InterruptedWrite::Stored;
    const char* text = stored                                       ? kStoredText
                       : outcome == db::InterruptedWrite::NotStored ? kNotStoredText
                                                                    : kUnknownText;
    session().messageBox(dataview::interruptedSaveBox("Сохранение заказа", text, stored));
    if (stored) {
        qryedtOrders.commitUpdates();  // written after all; the protocol had kept them pending
        module.LastSavedId = qryedtOrders.field("ID").asInteger();
        close(web::ModalResult::Ok);
    }
}

}  // namespace orders
