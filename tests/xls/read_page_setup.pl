#!/usr/bin/perl
# Prints each sheet's page setup as an independent reader sees it, one line per sheet:
#   name<TAB>landscape<TAB>fitWidth<TAB>fitHeight<TAB>header
use strict;
use warnings;
use Spreadsheet::ParseExcel;

binmode(STDOUT, ':encoding(UTF-8)');
my $book = Spreadsheet::ParseExcel->new->parse($ARGV[0]) or die "cannot parse\n";
for my $sheet ($book->worksheets()) {
    my ($width, $height) = $sheet->get_fit_to_pages();
    printf "%s\t%d\t%d\t%d\t%s\n", $sheet->get_name(), $sheet->is_portrait() ? 0 : 1,
        $width // 0, $height // 0, $sheet->get_header() // '';
}
