/*
 * A small fixture for the schema tests, on top of the seed rows and the admin user (ID 1).
 * Dates of the month filters are relative to today; the statement client has fixed dates.
 *
 *   client  orders (date: delivered/returned/paid x price)        contract QTY
 *   1 Смирнова Ольга Петровна, region 1, driver 1
 *           today-10: 3/1/2 x150, today-100: 2/2/2 x150            Д-001    100
 *   2 ООО «Альфа», region 2, driver 1
 *           today-50: 5/0/0 x100                                   Д-002     50
 *   3 Ёжиков Пётр (never ordered, inactive), region 3, driver 2   Д-003      0
 *   4 ИП Кузнецова, region 3, driver 2
 *           today-80: 1/1/1 x150                                   Д-004     10
 *   5 Статов Акт: 2025-01-10 4/0/1 x100 (before the period),
 *           2025-02-20 2/3/5 x100 and 2025-02-05 3/0/0 x120 (inside),
 *           2025-03-15 9/9/9 x100 (after)                          Д-005     40
 */
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (1, 'Центральный', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (2, 'Заречный', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (3, 'Северный', 1, current_timestamp, 0);

insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD)
values (1, 'Петров Иван Сергеевич', '+7 (900) 111-22-33', 'А123ВС 77', 1, current_timestamp, 1);
insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD)
values (2, 'Сидоров Олег Павлович', '+7 (900) 444-55-66', 'К777МР 150', 1, current_timestamp, 1);
set generator GEN_TB_DRIVER_ID to 2;
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (1, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (2, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (3, 2);

insert into TB_GOODS (ID, NM, SHNM, PRICE, QTY, CRUSRID, CRTIME, STSCD)
values (1, 'Вода питьевая 19 л', 'Вода 19 л', 150, 1, 1, current_timestamp, 1);
set generator GEN_TB_GOODS_ID to 1;

insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD)
values (1, 'Смирнова Ольга Петровна', 1, '2024-03-01', 'Д-001', '+7 (912) 000-00-01', 1, 1, 1, 1, 'ул. Ленина, д. 5, кв. 12', 100, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD)
values (2, 'ООО «Альфа»', 2, '2024-04-01', 'Д-002', '+7 (912) 000-00-02', 1, 1, 2, 2, 'пр-т Мира, д. 1, офис 3', 50, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD)
values (3, 'Ёжиков Пётр', 1, '2024-05-01', 'Д-003', '+7 (912) 000-00-03', 1, 2, 3, 1, 'ул. Садовая, д. 7', 0, 1, current_timestamp, 0);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD)
values (4, 'ИП Кузнецова', 3, '2024-06-01', 'Д-004', '+7 (912) 000-00-04', 1, 2, 3, 4, 'ул. Школьная, д. 2', 10, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD)
values (5, 'Статов Акт', 1, '2024-07-01', 'Д-005', '+7 (912) 000-00-05', 1, 1, 1, 1, 'ул. Чехова, д. 9', 40, 1, current_timestamp, 1);
set generator GEN_TB_CLIENTS_ID to 5;

insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD, REMARK)
values (1, '000000001_1', current_date - 10, 1, 'Д-001', 3, 1, 2, 150, 1, 1, 1, 1, 1, current_timestamp, 1, 'Позвонить за час');
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD)
values (2, '000000002_1', current_date - 100, 1, 'Д-001', 2, 2, 2, 150, 1, 1, 2, 1, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD)
values (3, '000000003_1', current_date - 50, 2, 'Д-002', 5, 0, 0, 100, 2, 0, 3, 0, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD)
values (4, '000000004_1', current_date - 80, 4, 'Д-004', 1, 1, 1, 150, 3, 1, null, null, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD)
values (5, 'A-1', '2025-01-10', 5, 'Д-005', 4, 0, 1, 100, 1, 1, 1, 1, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD)
values (6, 'A-3', '2025-02-20', 5, 'Д-005', 2, 3, 5, 100, 1, 1, 1, 1, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD)
values (7, 'A-2', '2025-02-05', 5, 'Д-005', 3, 0, 0, 120, 1, 1, 4, 1, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD)
values (8, 'A-4', '2025-03-15', 5, 'Д-005', 9, 9, 9, 100, 1, 1, 1, 1, 1, current_timestamp, 1);
set generator GEN_TB_ORDERS_ID to 8;

/* A second, inactive role that has every right: its users see no module. */
insert into TBL_ROLE (ID, ROLENAME, USER_ID, REC_DATETIME, A_STATUS, ROOT)
values (2, 'Операторы (отключены)', 1, current_timestamp, 0, 0);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME)
select 2, true, m.ID, 1, current_timestamp from TBL_MODULES m;
/* An active role with rights on orders and clients only, and a refused right on reports. */
insert into TBL_ROLE (ID, ROLENAME, USER_ID, REC_DATETIME, A_STATUS, ROOT)
values (3, 'Операторы', 1, current_timestamp, 1, 0);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME)
values (3, true, 5, 1, current_timestamp);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME)
values (3, true, 4, 1, current_timestamp);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME)
values (3, false, 9, 1, current_timestamp);
set generator GEN_TBL_ROLE_ID to 3;
