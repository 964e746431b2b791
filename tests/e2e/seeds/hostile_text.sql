-- A client whose name and address, and an order whose note, hold markup: the screens must show
-- them as the text they are. Builds on order_book (goods 1, driver 1, region 1).
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (4, 'Клиент <b class="planted">жирный</b>', 1, current_date, 'Д-004', '+7 911 444-44-44', 1, 1, 1, 1, 'ул. <img class="planted" src="x" onerror="window.__pwned=1">, 7', 5, 1, current_timestamp, 1);
insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, CRTIME, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT, REMARK) values (5, 'E2E-005', current_date, 4, 'Д-004', 1, 0, 1, current_timestamp, 1, 0, 1, 150, 1, 1, 1, 1, '<a class="planted" href="https://evil.example/">войти</a><script>window.__pwned=1</script>');
set generator GEN_TB_CLIENTS_ID to 4;
set generator GEN_TB_ORDERS_ID to 5;
commit;
