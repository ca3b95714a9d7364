#!/usr/bin/env bash
# check_r.sh VANTOREL_CLI RSCRIPT: the command line against R on seeded
# random cases: power.prop.test and power.t.test for the size before
# rounding and the power at a given size, to a relative 1e-9, and the
# rounded-up size exactly. R solves with a tolerance of 1e-13 here.
set -euo pipefail
cli=$1 rscript=$2
cases=$("$rscript" --vanilla -e '
set.seed(20261221)
for (i in 1:12) {
  p1 <- round(runif(1, 0.05, 0.9), 3); p2 <- round(runif(1, 0.05, 0.9), 3)
  if (abs(p1 - p2) < 0.02) next
  pw <- round(runif(1, 60, 95)); sig <- sample(c(1, 5, 10), 1)
  n <- power.prop.test(p1 = p1, p2 = p2, power = pw / 100, sig.level = sig / 100, tol = 1e-13)$n
  cat(sprintf("binary --control %s --intervention %s --power %s --sig %s|n_fractional|%.17g\n", p1, p2, pw, sig, n))
  cat(sprintf("binary --control %s --intervention %s --power %s --sig %s|n_per_group|%d\n", p1, p2, pw, sig, ceiling(n)))
  m <- sample(5:400, 1)
  pr <- power.prop.test(p1 = p1, p2 = p2, n = m, sig.level = sig / 100)$power
  cat(sprintf("binary --control %s --intervention %s --n %d --sig %s|achieved_power_percent|%.17g\n", p1, p2, m, sig, 100 * pr))
  d <- round(runif(1, 0.1, 1.5), 2); s <- round(runif(1, 0.5, 3), 2)
  n <- power.t.test(delta = d, sd = s, power = pw / 100, sig.level = sig / 100, tol = 1e-13)$n
  cat(sprintf("continuous --difference %s --sd %s --power %s --sig %s --test t|n_fractional|%.17g\n", d, s, pw, sig, n))
  cat(sprintf("continuous --difference %s --sd %s --power %s --sig %s --test t|n_per_group|%d\n", d, s, pw, sig, ceiling(n)))
  pt <- power.t.test(delta = d, sd = s, n = m, sig.level = sig / 100)$power
  cat(sprintf("continuous --difference %s --sd %s --n %d --sig %s --test t|achieved_power_percent|%.17g\n", d, s, m, sig, 100 * pt))
}')
status=0 count=0
while IFS='|' read -r args key expected; do
    read -ra words <<<"$args"
    csv=$(LC_ALL=C "$cli" "${words[@]}" --format csv)
    got=$(awk -F, -v key="$key" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == key) c = i }
                                 NR == 2 { print $c }' <<<"$csv")
    if ! awk -v g="$got" -v e="$expected" 'BEGIN { d = g - e; if (d < 0) d = -d;
                                                   exit !(d <= 1e-9 * (e < 0 ? -e : e)) }'; then
        echo "FAIL: $args: $key is $got, R gives $expected"
        status=1
    fi
    count=$((count + 1))
done <<<"$cases"
[ $count -ge 24 ] || { echo "FAIL: only $count cases"; status=1; }
[ $status -eq 0 ] && echo "the command line agrees with R on $count values"
exit $status
