#pragma once

class Tframe_customers;

namespace clients {

// "Скачать в Excel": the clients list as it is shown (filter and title in force) as a
// workbook, sent to the browser. Nothing happens when the list is empty.
void downloadClientsWorkbook(Tframe_customers& frame);
// Action button 2: the current client's order history as a workbook. Nothing happens when
// the list or the history is empty.
void downloadHistoryWorkbook(Tframe_customers& frame);

}  // namespace clients
