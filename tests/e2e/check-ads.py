#!/usr/bin/env python3
"""Checks the ad and analytics records of a whole-story autoplay run for its scenario.

usage: check-ads.py RECORDS SCENARIO
Every scenario: no network is initialised before consent allows it. Then, per scenario,
what its records must and must not show (see tests/fixtures/ads/ for the configurations).
"""
import re
import sys


def main():
    records_file, scenario = sys.argv[1], sys.argv[2]
    with open(records_file, encoding="utf-8") as f:
        records = [line.rstrip("\n") for line in f]
    ads = [r for r in records if r.startswith("ad ")]
    problems = []

    def has(pattern):
        return any(re.fullmatch(pattern, r) for r in records)

    def must(pattern, why):
        if not has(pattern):
            problems.append(f"no record like '{pattern}': {why}")

    def never(pattern, why):
        hits = [r for r in records if re.fullmatch(pattern, r)]
        if hits:
            problems.append(f"'{hits[0]}' ({len(hits)} like it): {why}")

    inits = [i for i, r in enumerate(records) if r.startswith("ad init ")]
    allowed = [i for i, r in enumerate(records) if r == "ad consent - allowed"]
    if inits and (not allowed or inits[0] < allowed[0]):
        problems.append("a network was initialised before consent allowed ads")
    must(r"analytics Session_1", "the first start counts its session")
    must(r"analytics Main_Menu", "the main menu reports itself")

    # The popups a player meets: the rating question only from the second start on (declined
    # with "Later"), the offline notice only while there is no network ("Try Again").
    rating, notice = r"popup AndroidDialogPopup \d+", r"popup AndroidMessagePopup \d+"
    if scenario == "returning":
        must(r"popup AndroidDialogPopup 1", "a returning player is asked to rate, and declines")
        never(r"popup AndroidDialogPopup 0", "the player declines the rating question")
    else:
        never(rating, "the first start on a device asks for no rating")
    if scenario == "offline":
        tries = sum(1 for r in records if r == "popup AndroidMessagePopup 0")
        if tries < 2:
            problems.append(f"'Try Again' pressed {tries} times: the notice must come back while offline")
    else:
        never(notice, "the offline notice only shows without a network")

    shown = r"ad (inter|rewarded|appopen|banner|native) (ADMOB|MAX|IS) shown"
    if scenario in ("default", "returning"):
        must(r"ad consent - allowed", "consent is not needed outside the EEA")
        for network in ("ADMOB", "MAX", "IS"):
            must(rf"ad init {network} requested", "every network starts after consent")
        must(r"ad banner ADMOB shown", "the top banner comes up after the start sequence")
        must(r"ad appopen ADMOB shown", "the first app-open ad is shown at the end of it")
        must(r"ad inter (ADMOB|MAX|IS) shown", "the pacing countdown brings interstitials")
        must(r"analytics ADMOB_Inter_End", "an interstitial closes again")
    elif scenario == "consent-eea":
        must(r"ad consent - allowed", "the player consented on the form")
        must(r"ad init ADMOB requested", "consent given: the networks start")
        must(r"ad inter (ADMOB|MAX|IS) shown", "interstitials once the networks run")
    elif scenario == "no-fill":
        never(shown, "no network fills anything")
        must(r"analytics Inter_Failed", "an interstitial due finds nothing ready")
        must(r"analytics AppOpen_Failed", "the first app-open ad finds nothing ready")
    elif scenario in ("consent-refused", "offline"):
        must(r"ad consent - refused", "consent does not allow ads in this run")
        never(r"ad init .*", "no network starts without consent")
        never(shown, "nothing is shown without a network")
    elif scenario == "small-device":
        never(r"ad \S+ MAX .*", "MAX stays off a device below the memory gate")
        must(r"ad init ADMOB requested", "the other networks still start")
        must(r"ad inter (ADMOB|IS) shown", "interstitials come from the other networks")
        never(r"ad rewarded ADMOB requested", "no Google rewarded kinds below the gate")
    elif scenario == "disable-version":
        must(r"ad inter - skipped:disabled", "interstitials are off for this version")
        never(r"ad (inter|appopen|banner|native) (ADMOB|MAX|IS) shown",
              "only rewarded ads stay available for this version")
        must(r"ad rewarded (ADMOB|MAX|IS) shown", "rewarded ads stay available")
    else:
        problems.append(f"unknown scenario {scenario}")

    if problems:
        print(f"{scenario}: " + "; ".join(problems))
        return 1
    print(f"{scenario}: {len(ads)} ad records as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
