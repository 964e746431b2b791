/*
 * Dropline database: the selectable procedures GET_CLIENTS and SALDO_AKT.
 */

set term ^ ;

/*
 * GET_CLIENTS: every client with its bottle balances, one row per client, by ID.
 *
 * P_SEARCHEDIT  NULL, empty or blank: all clients; otherwise (blanks around it ignored)
 *               the clients whose name, contract number, telephone, address, region name
 *               or driver name contains the text, without regard to case (Cyrillic too)
 *               and with "е" and "ё" alike (both sides upper-cased, Ё read as Е).
 * P_MONTH       -1, -2, -3: only the clients with no order dated after the same day one,
 *               two or three months ago; a client who never ordered counts once as long
 *               has passed since it was registered (RGDT, else the day its row was made),
 *               so a client registered today is not lapsed; any other value or NULL: no
 *               restriction.
 *
 * Balances over all the client's orders:
 *   LSTDQTY  bottles delivered (sum of DQTY);    LSTRQTY  containers returned (sum of RQTY);
 *   BAL      QTY (bottles under the contract) - LSTDQTY;
 *   BALTARA  LSTDQTY - LSTRQTY (empty containers still with the client);
 *   LSTORDDT date of the latest order; DAYDIF days from it to today;
 *   LASTDQTY and IDLIMIT of that latest order.
 */
create procedure GET_CLIENTS (P_SEARCHEDIT varchar(300), P_MONTH integer)
returns (
    IDCLIENT integer, NM varchar(200), TPCD varchar(200), RGDT date, PINCD varchar(20),
    PHONE varchar(100), ADDR varchar(200), TPDL varchar(200), DRVNM varchar(200),
    RGNM varchar(200), SHNM varchar(200), QTY integer, LSTDQTY integer, BAL integer,
    LSTRQTY integer, BALTARA integer, LSTORDDT date, IDLIMIT integer, DAYDIF integer,
    IDDRIVER integer, IDREGION integer, IDGOOD integer, LASTDQTY integer,
    RGDT_VARCHAR varchar(200), CRTIME timestamp, CRUSRNM varchar(100), EDTIME timestamp,
    EDUSRNM varchar(100), STSNM varchar(50))
as
declare search varchar(300);
declare cutoff date;
declare status integer;
begin
    search = replace(upper(nullif(trim(p_searchedit), '')), 'Ё', 'Е');
    if (p_month in (-1, -2, -3)) then
        cutoff = dateadd(p_month month to current_date);

    for select c.ID, c.NM, tp.NM, c.RGDT, c.PINCD, c.PHONE, c.ADDR, dl.NM, d.NM, r.NM,
               g.SHNM, c.QTY, c.IDDRIVER, c.IDREGION, c.IDGOOD, c.CRTIME, c.EDTIME,
               cu.NM, eu.NM, c.STSCD
        from TB_CLIENTS c
            left join TB_SETTINGS tp on tp.TYPE_SETTINGS = 2 and tp.ID = c.TPCD
            left join TB_SETTINGS dl on dl.TYPE_SETTINGS = 3 and dl.ID = c.TPDL
            left join TB_DRIVER d on d.ID = c.IDDRIVER
            left join TB_REGION r on r.ID = c.IDREGION
            left join TB_GOODS g on g.ID = c.IDGOOD
            left join TB_USERS cu on cu.ID = c.CRUSRID
            left join TB_USERS eu on eu.ID = c.EDUSRID
        where :search is null
           or replace(upper(c.NM), 'Ё', 'Е') containing :search
           or replace(upper(c.PINCD), 'Ё', 'Е') containing :search
           or replace(upper(c.PHONE), 'Ё', 'Е') containing :search
           or replace(upper(c.ADDR), 'Ё', 'Е') containing :search
           or replace(upper(r.NM), 'Ё', 'Е') containing :search
           or replace(upper(d.NM), 'Ё', 'Е') containing :search
        order by c.ID
        into :idclient, :nm, :tpcd, :rgdt, :pincd, :phone, :addr, :tpdl, :drvnm, :rgnm,
             :shnm, :qty, :iddriver, :idregion, :idgood, :crtime, :edtime,
             :crusrnm, :edusrnm, :status
    do
    begin
        select coalesce(sum(o.DQTY), 0), coalesce(sum(o.RQTY), 0), max(o.ORDERDT)
        from TB_ORDERS o
        where o.IDCLIENT = :idclient
        into :lstdqty, :lstrqty, :lstorddt;

        if (cutoff is null or lstorddt <= cutoff
            or (lstorddt is null and coalesce(rgdt, cast(crtime as date), cutoff) <= cutoff)) then
        begin
            lastdqty = null;
            idlimit = null;
            daydif = null;
            if (lstorddt is not null) then
            begin
                select o.DQTY, o.IDLIMIT
                from TB_ORDERS o
                where o.IDCLIENT = :idclient and o.ORDERDT = :lstorddt
                into :lastdqty, :idlimit;
                daydif = current_date - lstorddt;
            end
            bal = coalesce(qty, 0) - lstdqty;
            baltara = lstdqty - lstrqty;
            rgdt_varchar = date_text(rgdt);
            stsnm = status_name(status);
            suspend;
        end
    end
end^

/*
 * SALDO_AKT: the reconciliation statement of client P_IDCLIENT for P_BEG..P_END.
 *
 * The business's debit is the value of the bottles delivered (DQTY * PRICE), its credit
 * the payments (PQTY * PRICE); the client's side mirrors it (its debit the payments, its
 * credit the deliveries). A balance in the client's debt stands in the business's debit
 * and the client's credit; an overpayment in the business's credit and the client's debit.
 *
 * Only delivered orders (ORDERSTATE 1) count: an order not delivered yet (today's still on
 * its way, tomorrow's planned) states no delivery and no payment to the client.
 *   BEG_*        balance of the counted orders dated before P_BEG;
 *   ROW_*        one line per counted order dated P_BEG..P_END, by date;
 *   END_*        opening balance plus the lines (orders after P_END do not count);
 *   SUMMAPROPIS  the closing balance in words, in roubles.
 * The header columns (names, balances, words) repeat on every line. With no order in the
 * period there is one row with the header and empty line columns. An unknown or NULL
 * client gives no rows. COMPANYNAME and COMPANY_SHNM come from the first TBL_SETTING row
 * (the short name falls back to the full one); the client's short name is its name.
 *
 * The texts are declared in UTF8, the attachments' character set: the header texts are then
 * converted once per call, not on every line they repeat on, and a line's text is built in
 * the character set of its words. Readers see the same columns either way.
 */
create procedure SALDO_AKT (P_BEG date, P_END date, P_IDCLIENT integer)
returns (
    COMPANYNAME varchar(200) character set UTF8, CUSTOMERNAME varchar(200) character set UTF8,
    COMPANY_SHNM varchar(200) character set UTF8, CUSTOMER_SHNM varchar(200) character set UTF8,
    BEG_COMPANY_DT double precision, BEG_COMPANY_KT double precision,
    BEG_CUST_DT double precision, BEG_CUST_KT double precision,
    END_COMPANY_DT double precision, END_COMPANY_KT double precision,
    END_CUST_DT double precision, END_CUST_KT double precision,
    ROW_DATE date, ROW_DESC varchar(150) character set UTF8,
    ROW_DT_COMP double precision, ROW_CT_COMP double precision,
    ROW_DT_CUST double precision, ROW_CT_CUST double precision,
    SUMMAPROPIS varchar(500) character set UTF8)
as
declare opening double precision;
declare closing double precision;
declare ordernum varchar(20);
declare delivered integer;
declare paid integer;
declare lines integer = 0;
begin
    select c.NM from TB_CLIENTS c where c.ID = :p_idclient into :customername;
    if (row_count = 0) then
        exit;
    customer_shnm = customername;

    select first 1 s.COMPANY_NM, coalesce(s.COMPANY_SHNM, s.COMPANY_NM)
    from TBL_SETTING s
    order by s.ID
    into :companyname, :company_shnm;

    select coalesce(sum((coalesce(o.DQTY, 0) - coalesce(o.PQTY, 0)) * coalesce(o.PRICE, 0)), 0)
    from TB_ORDERS o
    where o.IDCLIENT = :p_idclient and o.ORDERSTATE = 1 and o.ORDERDT < :p_beg
    into :opening;

    select :opening
        + coalesce(sum((coalesce(o.DQTY, 0) - coalesce(o.PQTY, 0)) * coalesce(o.PRICE, 0)), 0)
    from TB_ORDERS o
    where o.IDCLIENT = :p_idclient and o.ORDERSTATE = 1
        and o.ORDERDT between :p_beg and :p_end
    into :closing;

    /* iif rather than maxvalue(-x, 0): a zero balance negated is -0, printed "-0,00". */
    beg_company_dt = iif(opening > 0, opening, 0);
    beg_company_kt = iif(opening < 0, -opening, 0);
    beg_cust_dt = beg_company_kt;
    beg_cust_kt = beg_company_dt;
    end_company_dt = iif(closing > 0, closing, 0);
    end_company_kt = iif(closing < 0, -closing, 0);
    end_cust_dt = end_company_kt;
    end_cust_kt = end_company_dt;
    summapropis = amount_in_words(closing);

    for select o.ORDERDT, o.ORDERNUM, coalesce(o.DQTY, 0), coalesce(o.PQTY, 0),
               coalesce(o.DQTY, 0) * coalesce(o.PRICE, 0),
               coalesce(o.PQTY, 0) * coalesce(o.PRICE, 0)
        from TB_ORDERS o
        where o.IDCLIENT = :p_idclient and o.ORDERSTATE = 1
            and o.ORDERDT between :p_beg and :p_end
        order by o.ORDERDT, o.ID
        into :row_date, :ordernum, :delivered, :paid, :row_dt_comp, :row_ct_comp
    do
    begin
        row_desc = 'Заказ № ' || coalesce(ordernum, '') || ' от ' || date_text(row_date)
            || ': доставлено ' || delivered || ' шт., оплачено ' || paid || ' шт.';
        row_dt_cust = row_ct_comp;
        row_ct_cust = row_dt_comp;
        lines = lines + 1;
        suspend;
    end

    if (lines = 0) then
        suspend;
end^

set term ; ^
