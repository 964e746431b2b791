/*
 * Dropline database: stored functions used by the views and procedures.
 */

set term ^ ;

/* The status name of a row: 'Активный' for 1, 'Неактивный' for anything else. */
create function STATUS_NAME (STATUS integer) returns varchar(100)
as
begin
    if (status = 1) then
        return 'Активный';
    return 'Неактивный';
end^

/* The name of a payment type; NULL or an unknown type is 'Не указано'. */
create function PAYMENT_NAME (PAYMENT_TYPE integer) returns varchar(60)
as
begin
    return case payment_type
               when 1 then cast('Наличной' as varchar(60))
               when 2 then cast('Терминал' as varchar(60))
               when 3 then cast('Перечесление' as varchar(60))
               when 4 then cast('Бонус' as varchar(60))
               else cast('Не указано' as varchar(60))
           end;
end^

/* A date as 'dd.mm.yyyy'. */
create function DATE_TEXT (D date) returns varchar(10)
as
begin
    if (d is null) then
        return null;
    return lpad(extract(day from d), 2, '0') || '.' || lpad(extract(month from d), 2, '0')
        || '.' || extract(year from d);
end^

/* The Russian noun form that goes with the number N: ONE for 1, 21, 101..., FEW for
   2-4, 22-24..., MANY for 0, 5-20, 25-30... */
create function RU_PLURAL (N bigint, ONE varchar(30), FEW varchar(30), MANY varchar(30))
    returns varchar(30)
as
declare tail integer;
begin
    tail = mod(n, 100);
    if (tail between 11 and 19) then
        return many;
    tail = mod(n, 10);
    if (tail = 1) then
        return one;
    if (tail between 2 and 4) then
        return few;
    return many;
end^

/* A number from 1 to 999 in Russian words, lower case; FEMININE gives 'одна', 'две' (for
   thousands and kopecks). 0 gives the empty text. */
create function RU_TRIAD (N integer, FEMININE boolean) returns varchar(200)
as
declare hundreds integer;
declare tens integer;
declare ones integer;
declare words varchar(200) = '';
begin
    hundreds = n / 100;
    tens = mod(n, 100) / 10;
    ones = mod(n, 10);
    words = decode(hundreds, 1, 'сто ', 2, 'двести ', 3, 'триста ', 4, 'четыреста ',
                   5, 'пятьсот ', 6, 'шестьсот ', 7, 'семьсот ', 8, 'восемьсот ',
                   9, 'девятьсот ', '');
    if (tens = 1) then
        return trim(words || decode(ones, 0, 'десять', 1, 'одиннадцать', 2, 'двенадцать',
                                    3, 'тринадцать', 4, 'четырнадцать', 5, 'пятнадцать',
                                    6, 'шестнадцать', 7, 'семнадцать', 8, 'восемнадцать',
                                    'девятнадцать'));
    words = words || decode(tens, 2, 'двадцать ', 3, 'тридцать ', 4, 'сорок ',
                            5, 'пятьдесят ', 6, 'шестьдесят ', 7, 'семьдесят ',
                            8, 'восемьдесят ', 9, 'девяносто ', '');
    if (ones = 1) then
        words = words || iif(feminine, 'одна', 'один');
    else if (ones = 2) then
        words = words || iif(feminine, 'две', 'два');
    else
        words = words || decode(ones, 3, 'три', 4, 'четыре', 5, 'пять', 6, 'шесть',
                                7, 'семь', 8, 'восемь', 9, 'девять', '');
    return trim(words);
end^

/* A sum of money in Russian words, in roubles with the kopecks as two digits:
   1000001.50 gives 'Один миллион один рубль 50 копеек', 0 gives 'Ноль рублей 00 копеек'.
   The sign is ignored: the caller says on which side the amount stands. Amounts are
   rounded to kopecks. */
create function AMOUNT_IN_WORDS (AMOUNT double precision) returns varchar(500)
as
declare total bigint;
declare roubles bigint;
declare kopecks integer;
declare triad integer;
declare words varchar(500) = '';
begin
    total = cast(cast(abs(coalesce(amount, 0)) as numeric(18, 2)) * 100 as bigint);
    roubles = total / 100;
    kopecks = mod(total, 100);

    triad = mod(roubles / 1000000000, 1000);
    if (triad > 0) then
        words = words || ru_triad(triad, false) || ' '
            || ru_plural(triad, 'миллиард', 'миллиарда', 'миллиардов') || ' ';
    triad = mod(roubles / 1000000, 1000);
    if (triad > 0) then
        words = words || ru_triad(triad, false) || ' '
            || ru_plural(triad, 'миллион', 'миллиона', 'миллионов') || ' ';
    triad = mod(roubles / 1000, 1000);
    if (triad > 0) then
        words = words || ru_triad(triad, true) || ' '
            || ru_plural(triad, 'тысяча', 'тысячи', 'тысяч') || ' ';
    triad = mod(roubles, 1000);
    if (triad > 0) then
        words = words || ru_triad(triad, false) || ' ';
    if (roubles = 0) then
        words = 'ноль ';

    words = words || ru_plural(roubles, 'рубль', 'рубля', 'рублей') || ' '
        || lpad(kopecks, 2, '0') || ' ' || ru_plural(kopecks, 'копейка', 'копейки', 'копеек');
    return upper(left(words, 1)) || substring(words from 2);
end^

set term ; ^
