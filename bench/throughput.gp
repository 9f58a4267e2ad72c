# Throughput against input size, rtfqdoc and its peers on the same RTF
# documents; written by compare.sh full. Call with data='...' output='...'.
set terminal pngcairo size 900,560 font "sans,11"
set output output
set title "Throughput on RTF written by LibreOffice (higher is better)"
set xlabel "input size (MB)"
set ylabel "MB of input per second"
set logscale xy
set xrange [0.8:80]
set grid xtics ytics mxtics mytics
set key outside right center
set datafile missing "nan"
plot data using 1:2 with linespoints lw 2 pt 7 title "rtfqdoc convert", \
     data using 1:3 with linespoints lw 2 pt 5 title "rtfqdoc decode", \
     data using 1:4 with linespoints lw 2 pt 9 title "unrtf --text", \
     data using 1:5 with linespoints lw 2 pt 11 title "LibreOffice to text", \
     data using 1:6 with linespoints lw 2 pt 13 title "pandoc to plain"
