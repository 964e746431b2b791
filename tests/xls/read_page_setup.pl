#!/usr/bin/perl
# Prints each sheet's page setup as an independent reader sees it, one line per sheet:
#   name<TAB>landscape<TAB>fitWidth<TAB>fitHeight<TAB>header<TAB>rows repeated on every page
#   <TAB>rows that start a page by hand
use strict;
use warnings;
use Spreadsheet::ParseExcel;

binmode(STDOUT, ':encoding(UTF-8)');
my $book = Spreadsheet::ParseExcel->new->parse($ARGV[0]) or die "cannot parse\n";
my $titles = $book->get_print_titles() // [];
my $index = 0;
for my $sheet ($book->worksheets()) {
    my ($width, $height) = $sheet->get_fit_to_pages();
    my $rows = join ',', map { "$_->[0]-$_->[1]" } @{ $titles->[$index++]{Row} // [] };
    my $breaks = join ',', @{ $sheet->get_h_pagebreaks() // [] };
    printf "%s\t%d\t%d\t%d\t%s\t%s\t%s\n", $sheet->get_name(), $sheet->is_portrait() ? 0 : 1,
        $width // 0, $height // 0, $sheet->get_header() // '', $rows, $breaks;
}
