// What a page test finds: each check said as it is made ("ok" or "FAILED"),
// and at the end the count, with the exit code telling whether all held.
let passed = 0;
let failed = 0;

export function check(ok, what) {
  console.log((ok ? "ok     " : "FAILED ") + what);
  ok ? ++passed : ++failed;
}

export function anyFailed() {
  return failed > 0;
}

// Says the count and ends the process: 0 when every check held.
export function finish() {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}
