# Source this file: it sets the UTF-8 locale in which Wine passes Chinese
# arguments and file names intact (in the C or an unset locale they arrive as
# '?'). C.UTF-8 is built into Debian's C library, so every machine has it.
# Wine keeps code page 1252 for the programs in it: the assistant never
# relies on the process's code page, and the CJK faces come through the
# prefix's FontSubstitutes.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
