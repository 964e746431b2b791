-- Three clients of the order book's drivers and regions who last ordered 40, 70 and 100 days
-- ago: one for each panel of the home screen.
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (4, 'Лапин Олег', 1, current_date - 400, 'Д-004', '+7 911 444-44-44', 1, 1, 1, 1, 'ул. Лесная, 4', 30, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (5, 'Сомова Ирина', 1, current_date - 400, 'Д-005', '+7 911 555-55-55', 1, 1, 2, 1, 'ул. Полевая, 7', 30, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (6, 'ООО Дальний', 2, current_date - 400, 'Д-006', '+7 911 666-66-66', 1, 2, 3, 1, 'ул. Дальняя, 9', 30, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (5, 'E2E-005', current_date - 40, 4, 'Д-004', 6, 2, 1, current_timestamp, 1, 1, 6, 150, 1, 1, 1, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (6, 'E2E-006', current_date - 70, 5, 'Д-005', 4, 4, 1, current_timestamp, 1, 1, 4, 150, 1, 1, 2, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (7, 'E2E-007', current_date - 100, 6, 'Д-006', 8, 1, 1, current_timestamp, 1, 1, 8, 150, 1, 2, 3, 1);
set generator GEN_TB_CLIENTS_ID to 6;
set generator GEN_TB_ORDERS_ID to 7;
commit;
