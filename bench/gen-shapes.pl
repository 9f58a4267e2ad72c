#!/usr/bin/env perl
# Writes one RTF input of a given shape and size to standard output:
#
#   gen-shapes.pl nesting N      N pairs of nested groups, {\b{\b0 ... }}
#   gen-shapes.pl paragraphs N   N empty paragraphs, \par
#   gen-shapes.pl runs N         N one-letter runs, each its own group {\b x}
#   gen-shapes.pl pictures N     N distinct small pictures (convert with -pp)
#   gen-shapes.pl plain BYTES    plain prose of about BYTES, a paragraph per line
#   gen-shapes.pl fonts N        a font table of N entries, {\fN\fswiss Font N;}
#                                (convert with -ps, which keeps every font)
#
# The shapes are those an input can take to make a converter slow or large:
# each holds little per byte of input and asks for a lot of bookkeeping.
use strict;
use warnings;

my ($shape, $count) = @ARGV;
die "usage: gen-shapes.pl nesting|paragraphs|runs|pictures|plain|fonts COUNT\n" unless defined $count;
binmode STDOUT;

# Prints $piece $count times, a block at a time.
sub repeat {
    my ($piece, $n) = @_;
    my $per = 65536;
    my $block = $piece x $per;
    while ($n >= $per) { print $block; $n -= $per; }
    print $piece x $n;
}

print "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}";
if ($shape eq 'nesting') {
    repeat('{\\b{\\b0', $count);
    print " deep";
    repeat('}}', $count);
} elsif ($shape eq 'paragraphs') {
    repeat("\\par ", $count);
} elsif ($shape eq 'runs') {
    repeat('{\\b x}', $count);
} elsif ($shape eq 'pictures') {
    for my $i (1 .. $count) {
        printf "{\\pict\\pngblip\\picw1\\pich1 89504e47%08x}", $i;
    }
} elsif ($shape eq 'plain') {
    my @words = qw(the quick brown fox jumps over a lazy dog while seven
      wizards quietly judge its boxing and every line of prose goes on);
    my ($state, $written) = (12345, 0);
    while ($written < $count) {
        my $line = '';
        while (length $line < 72) {
            $state = ($state * 1103515245 + 12345) % 2147483648;
            $line .= $words[$state % @words] . ' ';
        }
        $line .= "\\par\n";
        print $line;
        $written += length $line;
    }
} elsif ($shape eq 'fonts') {
    # A second table, which replaces the first; the text uses its last font.
    print "{\\fonttbl";
    my $block = '';
    for my $i (0 .. $count - 1) {
        $block .= "{\\f$i\\fswiss Font $i;}";
        if (length $block > 65536) { print $block; $block = ''; }
    }
    print $block, "}{\\stylesheet{\\s0 Normal;}}\\f", $count - 1, " last\\par";
} else {
    die "unknown shape $shape\n";
}
print "}\n";
