// Reference: the benchmark workbook written by SheetJS (bookType biff8).
// Usage: node bench_sheetjs.js ROWS OUTPUT   (needs the npm package "xlsx": the file named by
// SHEETJS_MODULE, as the caller found it, or else the package on NODE_PATH)
const XLSX = require(process.env.SHEETJS_MODULE || "xlsx");

const rows = Number(process.argv[2]);
const output = process.argv[3];
const data = [Array.from({length: 20}, (_, col) => `Колонка ${col + 1}`)];
for (let i = 0; i < rows; ++i) {
    const row = [];
    for (let col = 0; col < 20; ++col) {
        const kind = col % 4;
        if (kind === 0) {
            row.push(i * (col + 1));
        } else if (kind === 1) {
            row.push(`Клиент ${col} №${i % 1000}`);
        } else if (kind === 2) {
            const day = i % 365;
            row.push(new Date(Date.UTC(2024, Math.floor(day / 31) % 12, 1 + day % 28)));
        } else {
            row.push((i % 1000) * 1.25);
        }
    }
    data.push(row);
}
const sheet = XLSX.utils.aoa_to_sheet(data, {cellDates: true});
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, sheet, "Данные");
// SheetJS community edition writes no cell styles, so its files carry no borders or bold.
XLSX.writeFile(book, output, {bookType: "biff8"});
