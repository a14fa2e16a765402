// Debian's Chromium as the browser tests and the benchmark start it (never a
// downloaded browser): where it lives and the flags that keep it quiet.
export const chromiumPath = process.env.TRIOVANG_CHROMIUM ?? '/usr/lib/chromium/chromium';

export const chromiumFlags = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
];
