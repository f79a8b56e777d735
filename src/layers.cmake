# SPDX-License-Identifier: GPL-3.0-or-later
# The program's layers, written once. Each row is a folder of src/ (one
# library) and what it may use: the folders whose headers its files may
# include. Dependencies point downwards: a row uses only rows above it. A
# use names a folder and the folders inside it ("platform": the whole
# platform); several folders in one row share its uses, none using another.
#
# The build holds each library to its row: it links what the row names and
# sees the headers of those folders (and of what they use in turn) and no
# others, so an include from a lower layer of a higher one fails to compile.
# tests/build/include_rules_test.cpp holds every #include to its row exactly,
# and the table in README.md's Development section to this one.

# The platform, one folder a device, each using only the folders below it.
ft757_layer(platform/failures)
ft757_layer(platform/signals USES platform/failures)
ft757_layer(platform/files USES platform/signals platform/failures)
ft757_layer(platform/game_port USES platform/failures)
ft757_layer(platform/listener)
ft757_layer(platform/terminal USES platform/signals platform/failures)
ft757_layer(platform/numbers USES platform/files platform/failures)
ft757_layer(platform/screen
            USES platform/terminal platform/numbers platform/signals platform/failures)
ft757_layer(platform/line/wire USES platform/failures)
ft757_layer(platform/line/net USES platform/line/wire platform/failures)
ft757_layer(platform/line
            USES platform/line/net platform/line/wire platform/signals platform/failures)

# The window layer, the radio's commands and the main window over it.
ft757_layer(forms USES platform)
ft757_layer(cat USES forms platform)
ft757_layer(shell USES cat forms platform)

# The modules above the main window, then the program object that owns them
# all, then the program's main.
ft757_layer(memory help smeter scan rigctl USES shell cat forms platform)
ft757_layer(program USES memory help smeter scan rigctl shell cat forms platform)
ft757_layer(main.cpp PROGRAM ft757 USES program platform)
