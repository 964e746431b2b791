// The order editor when the connection to the database breaks during a save.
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

Tfrmedtorder::Stored Tfrmedtorder::orderStored() {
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
        return found ? Stored::Yes : Stored::No;
    } catch (const db::Error&) {
        return Stored::Unknown;
    }
}

void Tfrmedtorder::saveInterrupted(bool duringCommit) {
    const Stored stored = duringCommit ? orderStored() : Stored::No;
    web::MessageBox box;
    box.title = "Сохранение заказа";
    box.icon = "fa fa-exclamation-triangle";
    box.style = stored == Stored::Yes ? "warning" : "danger";
    box.message = stored == Stored::Yes  ? kStoredText
                  : stored == Stored::No ? kNotStoredText
                                         : kUnknownText;
    session().messageBox(box);
    if (stored == Stored::Yes) {
        qryedtOrders.commitUpdates();  // written after all; the protocol had kept them pending
        module.LastSavedId = qryedtOrders.field("ID").asInteger();
        close(web::ModalResult::Ok);
    }
}

}  // namespace orders
