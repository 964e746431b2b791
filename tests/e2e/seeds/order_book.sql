-- A small order book inside the register's default range (yesterday and today): driver 1
-- serves two regions, driver 2 one; the drivers' names sort the other way round to their IDs.
insert into TB_GOODS (ID, NM, SHNM, PRICE, QTY, CRUSRID, CRTIME, STSCD) values (1, 'Вода питьевая 19 л', 'Вода 19л', 150, 0, 1, current_timestamp, 1);
insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD) values (1, 'Яковлев Олег', '+7 900 000-00-01', 'А001АА', 1, current_timestamp, 1);
insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD) values (2, 'Борисов Иван', '+7 900 000-00-02', 'В002ВВ', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (1, 'Центр', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (2, 'Заречье', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (3, 'Северный', 1, current_timestamp, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (1, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (2, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (3, 2);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (1, 'ООО Ромашка', 2, current_date, 'Д-001', '+7 911 111-11-11', 1, 1, 1, 1, 'ул. Ленина, 1', 40, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (2, 'Петрова Анна', 1, current_date, 'Д-002', '+7 911 222-22-22', 1, 1, 2, 1, 'ул. Речная, 5', 10, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (3, 'ИП Сидоров', 3, current_date, 'Д-003', '+7 911 333-33-33', 1, 2, 3, 1, 'пр. Мира, 12', 20, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT, REMARK) values (1, 'E2E-001', current_date - 1, 1, 'Д-001', 4, 2, 1, current_timestamp, 1, 1, 4, 150, 1, 1, 1, 1, 'Позвонить за час');
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (2, 'E2E-002', current_date, 1, 'Д-001', 3, 3, 1, current_timestamp, 1, 0, 3, 150, 1, 1, 1, 2);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (3, 'E2E-003', current_date, 2, 'Д-002', 2, 0, 1, current_timestamp, 2, 0, 2, 150, 1, 1, 2, 3);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT) values (4, 'E2E-004', current_date, 3, 'Д-003', 5, 1, 1, current_timestamp, 1, 0, 5, 140, 1, 2, 3, 1);
set generator GEN_TB_GOODS_ID to 1;
set generator GEN_TB_DRIVER_ID to 2;
set generator GEN_TB_CLIENTS_ID to 3;
set generator GEN_TB_ORDERS_ID to 4;
commit;
