#pragma once

class Tframe_orders;

namespace orders {

// "Скачать в Excel" of the orders register: asks which workbook to make ("Заявки для
// водителей", "Заказы" or "Скачать итоги водителей"), builds it from the register's current
// selection in the session's cache folder and sends it to the browser. Nothing happens when the
// list is empty.
void offerOrdersDownloads(Tframe_orders& frame);

// The two downloads, run after the choice (also by tests).
void downloadDriverSheets(Tframe_orders& frame);
void downloadOrdersWorkbook(Tframe_orders& frame);
// "Скачать итоги водителей": planned against actual per driver of the selection.
void downloadDriverTotals(Tframe_orders& frame);

}  // namespace orders
