# SPDX-License-Identifier: GPL-3.0-or-later
# The program's layers, written once. Each row is a folder of src/ (one
# library) and what it may use: the folders whose headers its files may
# include. Dependencies point downwards: a row uses only rows above it. A
# use names a folder and the folders inside it ("platform": the whole
# platform); several folders in one row share its uses, none using another.
# The comment above a row says what its folders hold.
#
# The build holds each library to its row: it links what the row names and
# sees the headers of those folders (and of what they use in turn) and no
# others, so that an include of a higher layer from a lower one fails to
# compile. tests/build/include_rules_test.cpp holds every #include to its
# row exactly: a folder uses itself and what its row names, nothing else.

# The platform, one folder a device, each using only the folders below it.

# Failures that end the program (a device's with its name), their standard
# messages, errno to message.
ft757_layer(platform/failures)
# The signals that end the program from outside (SIGHUP, SIGTERM, SIGINT and
# every other whose default ends the process): noted by their handler, taken
# by the one wait, the line and the file reads; what the session holds until
# its end; what the process sets for itself at its start.
ft757_layer(platform/signals USES platform/failures)
# Files in the current directory, one file for one read or one write.
ft757_layer(platform/files USES platform/signals platform/failures)
# The PC game port's four resistive inputs, from a Linux joystick device.
ft757_layer(platform/game_port USES platform/failures)
# The TCP listener the rig daemon serves on.
ft757_layer(platform/listener)
# The Terminal interface and its cells and input events; keys by name with
# their modifiers (keys.h); the ncurses back end, the key decoder, colours,
# glyphs, the window title, the restore on every way out.
ft757_layer(platform/terminal USES platform/signals platform/failures)
# A single's text form; one scanner of written numbers and its two readings,
# the leading number and the strict reply.
ft757_layer(platform/numbers USES platform/files platform/failures)
# The console: presenting (presenter.h) and the one wait with its input
# sources (input_wait.h); the text screen, which hands the loops that poll it
# keys as the PC keyboard buffer held them (keyboard_code.h); print items, the
# speaker.
ft757_layer(platform/screen
            USES platform/terminal platform/numbers platform/signals platform/failures)
# What every form of COM2 shares: the open string and its settings, the
# line's pace and wire time, the LineForm interface.
ft757_layer(platform/line/wire USES platform/failures)
# COM2 over the network: endpoint, connect, socket, telnet and
# COM-PORT-OPTION, the network line.
ft757_layer(platform/line/net USES platform/line/wire platform/failures)
# The serial port, which picks its form (line_forms.h): the local device or
# the network line; the device map (COM2, the game port and the line's
# settings: the environment over the saved file).
ft757_layer(platform/line
            USES platform/line/net platform/line/wire platform/signals platform/failures)

# The window layer: forms, controls, menus, input and message boxes, the one
# wait.
ft757_layer(forms USES platform)
# The command block and its sender, the radio's range (radio_range.h), a
# window's table of frequencies, stepping, direct entry, a failed line's
# message, the main window's control names (ft757_controls.h).
ft757_layer(cat USES forms platform)
# The main window.
ft757_layer(shell USES cat forms platform)

# The modules above the main window, none using another: the memory window,
# the help topics, the signal meter, the band scan, and the rig daemon with
# its protocol and the declared mode.
ft757_layer(memory help smeter scan rigctl USES shell cat forms platform)
# The program object that owns them all, its options, and what a failure
# that ends it leaves on the terminal it was started from.
ft757_layer(program USES memory help smeter scan rigctl shell cat forms platform)
# The program's main: parses the options and runs the program on the real
# terminal.
ft757_layer(main.cpp PROGRAM ft757 USES program platform)
