/*
 * Dropline database: views read by the screens with "select *".
 *
 * Shared texts:
 *   STSNM         status name, VARCHAR(100): 'Активный' for STSCD (A_STATUS) 1, 'Неактивный'
 *                 otherwise (as wide as the names searched with it in one LIKE parameter);
 *   ORDERSTS      delivered flag, CHAR(3): 'Да' for ORDERSTATE 1, 'Нет' otherwise;
 *   TYPE_PAYMENT  payment name, CHAR(60): 1 'Наличной', 2 'Терминал', 3 'Перечесление',
 *                 4 'Бонус', NULL or anything else 'Не указано'; as wide as the LIKE pattern
 *                 of up to 60 characters that the orders register matches it with;
 *   SUMMA         amount of an order, PQTY * PRICE;
 *   *USRNM        names (TB_USERS.NM) of the users in the audit columns.
 * Multi-line lists (MENUS, RGNM of V_DRIVERS) put one name per line, separated by a line
 * feed, and are VARCHAR(8000) so that clients read them as plain text.
 */

/* One row per order with its client, driver, region and good. The driver is the one
   recorded with the order (0 or NULL: the client's), the region and good those recorded
   with the order or else the client's. Every text column that the orders search casts to
   VARCHAR(200) is at most 200 characters long. */
create view V_ORDERS (
    ID, ORDERDT, NM, PINCD_CL, PHONE, DRVNM, RGNM, ADDR, DQTY, RQTY, REMARK, ORDERSTS,
    SHNM, ORDERNUM, TYPE_PAYMENT, SUMMA, CRTIME, EDTIME, CRUSRNM, EDUSRNM, EDUSRID, PRICE,
    PQTY, TPDL, IDLIMIT, IDCLIENT, PINCD, RGDT, TPCD, ORDERSTATE, IDDRIVER, IDREGION
) as
select
    o.ID, o.ORDERDT, c.NM, c.PINCD, c.PHONE, d.NM, r.NM, c.ADDR, o.DQTY, o.RQTY, o.REMARK,
    cast(iif(o.ORDERSTATE = 1, 'Да', 'Нет') as char(3)),
    g.SHNM, o.ORDERNUM,
    cast(PAYMENT_NAME(o.TYPE_PAYMENT) as char(60)),
    o.PQTY * o.PRICE,
    o.CRTIME, o.EDTIME, cu.NM, eu.NM, o.EDUSRID, o.PRICE, o.PQTY, c.TPDL, o.IDLIMIT,
    o.IDCLIENT, o.PINCD, c.RGDT, c.TPCD, o.ORDERSTATE, d.ID, r.ID
from TB_ORDERS o
    left join TB_CLIENTS c on c.ID = o.IDCLIENT
    left join TB_DRIVER d on d.ID = coalesce(nullif(o.ID_DRIVER, 0), c.IDDRIVER)
    left join TB_REGION r on r.ID = coalesce(o.ID_REGION, c.IDREGION)
    left join TB_GOODS g on g.ID = coalesce(o.ID_GOODS, c.IDGOOD)
    left join TB_USERS cu on cu.ID = o.CRUSRID
    left join TB_USERS eu on eu.ID = o.EDUSRID;

/* The orders of one client, for history lists; read filtered by IDCLIENT. */
create view V_ORDERSLIGHT (
    ID, ORDERNUM, ORDERDT, DQTY, RQTY, IDCLIENT, ORDERSTS, CRUSRNM, EDUSRNM, CRTIME, EDTIME,
    EDUSRID, REMARK, PRICE, PQTY, SUMMA
) as
select
    o.ID, o.ORDERNUM, o.ORDERDT, o.DQTY, o.RQTY, o.IDCLIENT,
    cast(iif(o.ORDERSTATE = 1, 'Да', 'Нет') as char(3)),
    cu.NM, eu.NM, o.CRTIME, o.EDTIME, o.EDUSRID, o.REMARK, o.PRICE, o.PQTY,
    o.PQTY * o.PRICE
from TB_ORDERS o
    left join TB_USERS cu on cu.ID = o.CRUSRID
    left join TB_USERS eu on eu.ID = o.EDUSRID;

/* The lines of the driver delivery sheets: the orders of V_ORDERS with the client's
   bottle balances as GET_CLIENTS reports them:
     BAL      bottles under the contract (TB_CLIENTS.QTY) minus all bottles delivered;
     BALTARA  bottles delivered minus empty containers returned, over all the client's
              orders. */
create view V_SHEET_DETAIL (
    ID, ORDERDT, NM, TPCD, PINCD_CL, PINCD, PHONE, ADDR, ORDERSTS, RGNM, DRVNM, REMARK,
    TYPE_PAYMENT, SHNM, DQTY, RQTY, BAL, BALTARA, IDCLIENT
) as
select
    v.ID, v.ORDERDT, v.NM, v.TPCD, v.PINCD_CL, v.PINCD, v.PHONE, v.ADDR, v.ORDERSTS, v.RGNM,
    v.DRVNM, v.REMARK, v.TYPE_PAYMENT, v.SHNM, v.DQTY, v.RQTY,
    coalesce(c.QTY, 0)
        - (select coalesce(sum(h.DQTY), 0) from TB_ORDERS h where h.IDCLIENT = v.IDCLIENT),
    (select coalesce(sum(h.DQTY), 0) - coalesce(sum(h.RQTY), 0)
     from TB_ORDERS h where h.IDCLIENT = v.IDCLIENT),
    v.IDCLIENT
from V_ORDERS v
    left join TB_CLIENTS c on c.ID = v.IDCLIENT;

/* The users list. */
create view V_USERS (
    ID, NM, LOGIN, ROLE_ID, ROLENAME, CRTIME, EDTIME, CRTUSRNM, UPDUSRNM, STSCD, STSNM, ROOT
) as
select
    u.ID, u.NM, u.LOGIN, u.ROLE_ID, r.ROLENAME, u.CRTIME, u.EDTIME, cu.NM, eu.NM, u.STSCD,
    STATUS_NAME(u.STSCD),
    u.ROOT
from TB_USERS u
    left join TBL_ROLE r on r.ID = u.ROLE_ID
    left join TB_USERS cu on cu.ID = u.CRUSRID
    left join TB_USERS eu on eu.ID = u.EDUSRID;

/* The roles list; MENUS names the modules the role may open, in menu order. */
create view V_ROLES (ID, ROLENAME, MENUS, REC_DATETIME, CRTUSRNM, A_STATUS, STSNM, ROOT) as
select
    r.ID, r.ROLENAME,
    cast((select list(m.MENU_NAME, ascii_char(10))
          from (select mm.MENU_NAME
                from TBL_ROLE_MODULES rm
                    join TBL_MODULES mm on mm.ID = rm.FRAME_ID
                where rm.ROLE_ID = r.ID and rm.ACCESS_RIGHT = true
                order by mm.ID) m) as varchar(8000)),
    r.REC_DATETIME, cu.NM, r.A_STATUS,
    STATUS_NAME(r.A_STATUS),
    r.ROOT
from TBL_ROLE r
    left join TB_USERS cu on cu.ID = r.USER_ID;

/* The drivers list; RGNM names the regions attached to the driver, by region ID. */
create view V_DRIVERS (
    ID, NM, CARNUM, PHONE, REMARK, RGNM, CRTIME, EDTIME, CRUSRNM, EDUSRNM, STSCD, STSNM
) as
select
    d.ID, d.NM, d.CARNUM, d.PHONE, d.REMARK,
    cast((select list(x.NM, ascii_char(10))
          from (select rg.NM
                from TB_DRIVERSTR ds
                    join TB_REGION rg on rg.ID = ds.IDREGION
                where ds.IDDRIVER = d.ID
                order by rg.ID) x) as varchar(8000)),
    d.CRTIME, d.EDTIME, cu.NM, eu.NM, d.STSCD,
    STATUS_NAME(d.STSCD)
from TB_DRIVER d
    left join TB_USERS cu on cu.ID = d.CRUSRID
    left join TB_USERS eu on eu.ID = d.EDUSRID;

/* The regions list, with the driver serving each region. */
create view V_REGIONS (ID, NM, DRVNM, EDTIME, CRUSRNM, STSCD, STSNM) as
select
    r.ID, r.NM, d.NM, r.EDTIME, cu.NM, r.STSCD,
    STATUS_NAME(r.STSCD)
from TB_REGION r
    left join TB_DRIVERSTR ds on ds.IDREGION = r.ID
    left join TB_DRIVER d on d.ID = ds.IDDRIVER
    left join TB_USERS cu on cu.ID = r.CRUSRID;

/* The goods and services list. */
create view V_GOODS (ID, NM, SHNM, QTY, PRICE, CRTIME, EDTIME, CRTUSRNM, UPDUSRNM, STSCD, STSNM)
as
select
    g.ID, g.NM, g.SHNM, g.QTY, g.PRICE, g.CRTIME, g.EDTIME, cu.NM, eu.NM, g.STSCD,
    STATUS_NAME(g.STSCD)
from TB_GOODS g
    left join TB_USERS cu on cu.ID = g.CRUSRID
    left join TB_USERS eu on eu.ID = g.EDUSRID;

/* The clients for the client drop-down. */
create view V_CLIENTS (ID, NM, PINCD, STSCD) as
select c.ID, c.NM, c.PINCD, c.STSCD
from TB_CLIENTS c;
