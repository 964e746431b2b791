#!/usr/bin/perl
# Reference: the benchmark workbook written by Spreadsheet::WriteExcel.
# Usage: bench_writeexcel.pl ROWS OUTPUT
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my ($rows, $output) = @ARGV;
my $book = Spreadsheet::WriteExcel->new($output) or die "cannot create $output\n";
my $sheet = $book->add_worksheet("Данные");
my $header = $book->add_format(bold => 1, border => 1);
my $plain = $book->add_format(border => 1);
my $date = $book->add_format(border => 1, num_format => 'dd.mm.yyyy');
$sheet->write_string(0, $_, "Колонка " . ($_ + 1), $header) for 0 .. 19;
for my $i (0 .. $rows - 1) {
    my $row = $i + 1;
    for my $col (0 .. 19) {
        my $kind = $col % 4;
        if ($kind == 0) {
            $sheet->write_number($row, $col, $i * ($col + 1), $plain);
        } elsif ($kind == 1) {
            $sheet->write_string($row, $col, "Клиент $col №" . ($i % 1000), $plain);
        } elsif ($kind == 2) {
            my $day = $i % 365;
            my $iso = sprintf("%04d-%02d-%02dT", 2024, 1 + int($day / 31) % 12, 1 + $day % 28);
            $sheet->write_date_time($row, $col, $iso, $date);
        } else {
            $sheet->write_number($row, $col, ($i % 1000) * 1.25, $plain);
        }
    }
}
$book->close();
