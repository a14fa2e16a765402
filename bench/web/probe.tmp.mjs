import { readFileSync, readdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { createSiteServer } from '../../tests/web/site-server.mjs';
import { chromiumFlags, chromiumPath } from '../../tests/web/support.mjs';
function cpuAll(profile) {
  const all = [];
  for (const e of readdirSync('/proc')) { if (!/^\d+$/.test(e)) continue; try {
    const c = readFileSync(`/proc/${e}/cmdline`, 'utf8').split('\0').join(' ');
    const st = readFileSync(`/proc/${e}/stat`, 'utf8'); const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
    all.push({ pid: +e, ppid: +f[1], c, cpu: +f[11] + +f[12] }); } catch {} }
  const root = all.find(p => p.c.includes(`--user-data-dir=${profile}`) && !p.c.includes('--type='));
  const fam = new Set([root?.pid]); let g = true;
  while (g) { g = false; for (const p of all) if (!fam.has(p.pid) && fam.has(p.ppid)) { fam.add(p.pid); g = true; } }
  return new Map(all.filter(p => fam.has(p.pid) && p.c.includes('--type=renderer')).map(p => [p.pid, p.cpu]));
}
const secs = Number(process.argv[2]);
const site = await createSiteServer(process.argv[3]);
const ys = await createSiteServer('bench/web/yardstick');
const profile = mkdtempSync(join(tmpdir(), 'probe-'));
const ctx = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, headless: true, args: chromiumFlags, viewport: { width: 1280, height: 800 } });
const page = await ctx.newPage();
const measure = async (label) => { const a = cpuAll(profile); const t = performance.now(); await page.waitForTimeout(secs * 1000);
  const b = cpuAll(profile); let d = 0; for (const [pid, c] of b) d += c - (a.get(pid) ?? 0); console.log(label, (d / ((performance.now() - t) / 1000)).toFixed(2), [...b].map(([p, c]) => p + ':' + (c - (a.get(p) ?? 0))).join(' ')); };
for (const q of process.argv.slice(4)) {
  if (q === 'menu') {
    await page.goto(site.url);
    await page.waitForFunction(() => window.triovang?.screen().rows.join('').includes('[Esc] = Einde'), null, { timeout: 10000 });
    await page.keyboard.press('Space'); await page.waitForTimeout(5000); await measure('menu');
  } else if (q === 'game') {
    await page.keyboard.press('1'); await page.waitForTimeout(5000); await measure('game');
  } else { await page.goto(ys.url + '?' + q); await page.waitForTimeout(2000); await measure(q); }
}
await ctx.close(); await site.close(); await ys.close();
