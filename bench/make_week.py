#!/usr/bin/env python3
"""Makes the home directory of a keeper's busiest week for the benchmark.

The home holds a configuration with one HOST source per boss, one update
of each boss in the inbound directory (about 30 points each; one update in
ten carries errors of assorted kinds), a nodelist that lists every boss
among filler nets, a netmail directory that already holds messages, and the
lists of the week before, so that -N -D builds real pointdiffs.

    make_week.py HOME [--sources N] [--nodelist-lines N] [--messages N]
                      [--points N] [--seed N]

Every figure is made from the seed and the day alone, so two homes made
on the same day with the same options are byte for byte the same.
"""

import argparse
import binascii
import datetime
import os
import random

SPEEDS = "300,1200,2400,9600,14400,28800,33600"
FIRST_NET = 100
BOSSES_PER_NET = 40
FIRST_FAKENET = 20000
LIST_NAME = "PTS99"

# The faults of the faulty updates, one after the other.
FAULTS = ["password", "speed", "unknown_boss", "point_number", "no_host",
          "phone"]


def boss_address(i):
    return FIRST_NET + i // BOSSES_PER_NET, 1 + i % BOSSES_PER_NET


def write_crlf(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("latin-1"))


def point_lines(speeds, i, points, fault):
    lines = []
    for p in range(1, points + 1):
        speed = speeds[p - 1]
        phone = "-Unpublished-" if p % 3 else "49-30-%07d" % (i * 100 + p)
        number = str(p)
        if fault == "speed" and p == 3:
            speed = "1234"
        if fault == "point_number" and p == 5:
            number = "x5"
        if fault == "phone" and p == 7:
            phone = "49--30"
        lines.append(",%s,Point_%d_%d,Town_%d,Pat_Point_%d,%s,%s,MO" %
                     (number, i, p, i % 97, p, phone, speed))
    return lines


def host_line(i, keyword="Host"):
    net, node = boss_address(i)
    return "%s,%d,%d/%d,Town_%d,Boss_%d,49-30-%07d,9600,CM,XA" % (
        keyword, FIRST_FAKENET + i, net, node, i % 97, i, i)


def make_nodelist(path, sources, lines_wanted, day):
    lines = [";A Benchmark Nodelist for Friday -- Day number %d : %%05d" % day,
             ";A",
             "Zone,2,Bench_Zone,Bench_Land,Zed_Zone,49-10-100000,9600,CM,XA"]
    nets = (sources + BOSSES_PER_NET - 1) // BOSSES_PER_NET
    for n in range(nets):
        net = FIRST_NET + n
        lines.append("Host,%d,Net_%d,Town_%d,Host_%d,49-20-%06d,9600,CM,XA" %
                     (net, net, n, net, net))
        for k in range(BOSSES_PER_NET):
            i = n * BOSSES_PER_NET + k
            if i >= sources:
                break
            node = k + 1
            lines.append(",%d,BBS_%d,Town_%d,Boss_%d,49-30-%07d,9600,CM,XA" %
                         (node, i, i % 97, i, i))
    # Filler nets of 50 nodes until the nodelist has its size.
    net = 5000
    while len(lines) < lines_wanted:
        lines.append("Host,%d,Filler_%d,Far_Town,Fay_Host,49-50-%06d,9600,CM"
                     % (net, net, net))
        for node in range(1, 50):
            if len(lines) >= lines_wanted:
                break
            lines.append(",%d,Filler_BBS,Far_Town,Finn_Node,49-50-%06d,9600,"
                         "XA" % (node, net * 100 + node))
        net += 1
    # The header's CRC, as a nodelist tool writes it (CRC-16/XMODEM of the
    # lines behind the header, each with CR LF): a run checks it.
    body = "".join(line + "\r\n" for line in lines[1:]).encode("latin-1")
    lines[0] %= binascii.crc_hqx(body, 0)
    write_crlf(path, lines)


def make_previous_lists(home, sources, points, prev_day):
    """Lists of the week before: the same bosses and points as this week's
    updates, but a point fewer for every third boss and other flags of one
    point for every seventh."""
    body3, body4 = [], []
    for i in range(sources):
        net, node = boss_address(i)
        body3.append(host_line(i))
        body4.append("Boss,2:%d/%d" % (net, node))
        for p in range(1, points + (i % 3 != 0)):
            # As a compile writes them: the points' numbers unpublished,
            # their speed the configuration's first.
            line = ",%d,Point_%d_%d,Town_%d,Pat_Point_%d,-unpublished-,9600,MO" % (
                p, i, p, i % 97, p)
            if i % 7 == 0 and p == 2:
                line = line.replace(",MO", ",MO,V34")
            body3.append(line)
            body4.append(line)
    for name, body in (("PLIST3D", body3), ("PLIST4D", body4)):
        base = LIST_NAME if name == "PLIST3D" else LIST_NAME + "_4D"
        # The date in the header is how a run finds the list of the week
        # before (and builds a pointdiff against it).
        week_before = datetime.date.today() - datetime.timedelta(days=7)
        header = (";A BENCH Pointlist for %s -- Day number %03d : 12345" %
                  (week_before.strftime("%A, %B %d, %Y"), prev_day))
        write_crlf(os.path.join(home, "lists", "%s.%03d" % (base, prev_day)),
                   [header] + body + [";S Pointlist compiled earlier."])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("home")
    parser.add_argument("--sources", type=int, default=1000)
    parser.add_argument("--nodelist-lines", type=int, default=40000)
    parser.add_argument("--messages", type=int, default=0)
    parser.add_argument("--points", type=int, default=30)
    parser.add_argument("--seed", type=int, default=11)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    home = os.path.abspath(args.home)
    for sub in ("inbound", "netmail", "nodelist", "lists", "segments/ok",
                "segments/bad"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)

    today = datetime.date.today().timetuple().tm_yday
    prev_day = today - 7 if today > 7 else None

    config = [
        "ADDRESS  2:99/1", "ZONE     2", "NAME     BENCH",
        # Relative directories: the run works in the home directory, and a
        # copy of the home works as well as the original.
        "INBOUND  inbound/", "NETMAIL  netmail/", "UPDATE   segments/ok/",
        "WASTE    segments/bad/", "PNTLIST  lists/",
        "NODELIST nodelist/NODELIST",
        "PLIST3D  %s" % LIST_NAME, "PLIST4D  %s_4D" % LIST_NAME,
        "PDIFF3D  PDIFF99", "PDIFF4D  PDIF99_4", "CPRIGHT  prolog.txt",
        "EPILOG   epilog.txt", "FAKELIST lists/fakenets.txt",
        "INCLFAKE TRUE", "SPEED    " + SPEEDS, "LANGUAGE 0",
    ]
    faulty = 0
    speeds = []  # of each boss's points
    for i in range(args.sources):
        name = "B%05d.PNT" % i
        password = "pw%d" % i
        config.append("HOST   %d %s %s" % (FIRST_FAKENET + i, name, password))
        fault = None
        if i % 10 == 9:
            fault = FAULTS[faulty % len(FAULTS)]
            faulty += 1
        lines = ["; Segment of boss %d" % i,
                 "; PASSWORD %s" % ("wrong" if fault == "password"
                                    else password)]
        if fault == "unknown_boss":
            lines.append(host_line(i).replace("%d/%d" % boss_address(i),
                                              "9999/%d" % (i + 1)))
        elif fault != "no_host":
            lines.append(host_line(i))
        speeds.append([rng.choice(["9600", "14400", "33600"])
                       for _ in range(args.points)])
        lines += point_lines(speeds[i], i, args.points, fault)
        write_crlf(os.path.join(home, "inbound", name), lines)
    write_crlf(os.path.join(home, "TESSLIN.CFG"), config)
    write_crlf(os.path.join(home, "prolog.txt"),
               [";S", ";S Benchmark pointlist", ";S"])
    write_crlf(os.path.join(home, "epilog.txt"), [";S End of list"])

    make_nodelist(os.path.join(home, "nodelist", "NODELIST.%03d" % today),
                  args.sources, args.nodelist_lines, today)
    if prev_day is not None:
        make_previous_lists(home, args.sources, args.points, prev_day)

    # Stored messages waiting to be sent, numbered from 1 on.
    stub = bytes(190) + b"\x01MSGID: 2:99/1 1\rwaiting\r\x00"
    netmail = os.path.join(home, "netmail")
    for n in range(1, args.messages + 1):
        with open(os.path.join(netmail, "%d.msg" % n), "wb") as f:
            f.write(stub)
    # The runs that wrote them left the store of their MSGID serials beside
    # them; without it, a run would list the directory once more to make
    # sure no other run holds the store, which only the first run in a
    # netmail directory does.  Empty, it starts from the clock, as a store
    # that is missing does.
    if args.messages > 0:
        open(os.path.join(netmail, "tesslin-2-99-1-0.ser"), "wb").close()


if __name__ == "__main__":
    main()
