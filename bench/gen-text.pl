#!/usr/bin/perl
# Deterministic benchmark inputs. Usage:
#   gen-text.pl prose|source|random|repetitive BYTES   plain text
#   gen-text.pl html BYTES                              styled HTML for an RTF producer
#   gen-text.pl markdown BYTES                          styled Markdown for pandoc
# Output goes to standard output. A private generator keeps the bytes the
# same on every machine and Perl version.
use strict;
use warnings;

my ($kind, $size) = @ARGV;
die "usage: $0 prose|source|random|repetitive|html|markdown BYTES\n" unless $kind && $size;
binmode STDOUT;

my $state = 20240611;
sub rnd { $state = ($state * 1103515245 + 12345) % 2147483648; return int($state / 65536) % $_[0]; }

my @words = qw(the of and to in a is that for it as was with be by on not he this are or his
  from at which but have an they you were her she there been one all we their has would when
  what if will more no out so said up its about into than them can only other new some time
  could these two may then do first any like now my such over our man me even most made after
  also did many before must through back years where much your way well down should because
  each just those people how too little state good very make world still own see men work long
  get here between both life being under never day same another know while last might us great
  old year off come since against go came right used take three document paragraph heading
  format palm database record compression convert reader writer table colour font bold italic
  section chapter archive quillon handheld memory stream runs style sheet margin indent);
# Code page 1252 letters and punctuation that real prose carries.
my @accented = ("caf\x{e9}", "na\x{ef}ve", "r\x{e9}sum\x{e9}", "\x{fc}ber", "se\x{f1}or", "fa\x{e7}ade",
  "\x{e0} la carte", "co\x{f6}perate", "d\x{e9}j\x{e0} vu", "Bj\x{f6}rk");
my @fonts = ("Liberation Serif", "Liberation Sans", "Liberation Mono", "DejaVu Sans", "Courier New");
my @colours = qw(c0392b 2e86c1 27ae60 8e44ad d35400 16a085 7f8c8d);

sub word { return $words[rnd(scalar @words)]; }
sub words {
  my ($n) = @_;
  return join(' ', map { rnd(40) == 0 ? $accented[rnd(scalar @accented)] : word() } 1 .. $n);
}
sub sentence {
  my $s = words(4 + rnd(14));
  $s = ucfirst($s);
  my $r = rnd(12);
  $s .= $r == 0 ? ", \x{201c}" . words(3) . "\x{201d}" : $r == 1 ? " \x{2013} " . words(2) : '';
  return $s . (rnd(8) == 0 ? '?' : '.');
}

my $out = '';
my $written = 0;
sub put { my ($text) = @_; print $text; $written += length($text); }

if ($kind eq 'prose') {
  binmode STDOUT, ':encoding(cp1252)';
  while ($written < $size) {
    my $p = join(' ', map { sentence() } 1 .. 2 + rnd(6));
    # Wrap at about 72 columns as plain text files usually are.
    $p =~ s/(.{1,72})(?: |$)/$1\n/g;
    put($p . "\n");
  }
} elsif ($kind eq 'source') {
  binmode STDOUT, ':encoding(cp1252)';
  my @types = qw(int unsigned bool char size_t uint8_t uint32_t);
  while ($written < $size) {
    my $name = word() . ucfirst(word());
    put("// " . sentence() . "\n");
    put("static $types[rnd(scalar @types)] $name($types[rnd(scalar @types)] " . word() . ", const char* " . word() . ")\n{\n");
    for (1 .. 3 + rnd(10)) {
      my $r = rnd(4);
      put($r == 0 ? "    if (" . word() . " < " . rnd(4096) . ") {\n        return " . rnd(100) . ";\n    }\n"
        : $r == 1 ? "    for (unsigned i = 0; i < " . word() . "; ++i) " . word() . "[i] = 0x" . sprintf('%02x', rnd(256)) . ";\n"
        : $r == 2 ? "    " . word() . " += " . word() . "(" . word() . ", " . rnd(1000) . ");\n"
        : "    /* " . words(6) . " */\n");
    }
    put("    return 0;\n}\n\n");
  }
} elsif ($kind eq 'random') {
  while ($written < $size) {
    my $n = $size - $written < 4096 ? $size - $written : 4096;
    put(join('', map { chr(rnd(256)) } 1 .. $n));
  }
} elsif ($kind eq 'repetitive') {
  binmode STDOUT, ':encoding(cp1252)';
  my $line = "The quick brown fox jumps over the lazy dog. 0123456789\n";
  while ($written < $size) { put(rnd(50) == 0 ? sentence() . "\n" : $line); }
} elsif ($kind eq 'html') {
  binmode STDOUT, ':encoding(UTF-8)';
  put("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Benchmark document</title></head><body>\n");
  my ($chapter, $section) = (0, 0);
  while ($written < $size) {
    if (rnd(40) == 0 || $chapter == 0) {
      $chapter++; $section = 0;
      put("<h1>Chapter $chapter: " . ucfirst(words(3)) . "</h1>\n");
    }
    if (rnd(8) == 0) { $section++; put("<h2>$chapter.$section " . ucfirst(words(4)) . "</h2>\n"); }
    if (rnd(30) == 0) { put("<h3>" . ucfirst(words(5)) . "</h3>\n"); }
    my @parts;
    for (1 .. 2 + rnd(6)) {
      my $s = sentence();
      my $r = rnd(10);
      if ($r == 0) { $s =~ s/^(\S+ \S+)/<b>$1<\/b>/; }
      elsif ($r == 1) { $s =~ s/(\S+ \S+)\.$/<i>$1<\/i>./; }
      elsif ($r == 2) { $s = "<b><i>$s</i></b>"; }
      elsif ($r == 3) { $s = "<span style=\"color:#$colours[rnd(scalar @colours)]\">$s</span>"; }
      elsif ($r == 4) { $s = "<span style=\"font-family:'$fonts[rnd(scalar @fonts)]'\">$s</span>"; }
      elsif ($r == 5) { $s =~ s/ (\S+) / <u>$1<\/u> /; }
      push @parts, $s;
    }
    my $align = rnd(12) == 0 ? ' style="text-align:center"' : rnd(12) == 0 ? ' style="text-align:justify"' : '';
    put("<p$align>" . join(' ', @parts) . "</p>\n");
  }
  put("</body></html>\n");
} elsif ($kind eq 'markdown') {
  binmode STDOUT, ':encoding(UTF-8)';
  my $chapter = 0;
  while ($written < $size) {
    if (rnd(40) == 0 || $chapter == 0) { $chapter++; put("# Chapter $chapter: " . ucfirst(words(3)) . "\n\n"); }
    if (rnd(8) == 0) { put("## " . ucfirst(words(4)) . "\n\n"); }
    my @parts;
    for (1 .. 2 + rnd(6)) {
      my $s = sentence();
      my $r = rnd(8);
      if ($r == 0) { $s =~ s/^(\S+ \S+)/**$1**/; }
      elsif ($r == 1) { $s =~ s/(\S+ \S+)\.$/*$1*./; }
      elsif ($r == 2) { $s = "***$s***"; }
      elsif ($r == 3) { $s =~ s/ (\S+) / `$1` /; }
      push @parts, $s;
    }
    put(join(' ', @parts) . "\n\n");
  }
} else {
  die "unknown kind $kind\n";
}
