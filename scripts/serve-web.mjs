#!/usr/bin/env node
// Serves a built site (default build-web/site) at a free port (or the one given)
// on 127.0.0.1, or on the address given: 0.0.0.0 serves every network of the
// machine, so that a phone on the same network can open the page. It prints the
// addresses to open, the last line an address; Ctrl+C stops it.
// Usage: node scripts/serve-web.mjs [folder] [port] [address]
import { networkInterfaces } from 'node:os';
import { createSiteServer } from './web/site-server.mjs';

const folder = process.argv[2] ?? 'build-web/site';
const port = Number(process.argv[3] ?? 0);
const host = process.argv[4] ?? '127.0.0.1';
const everywhere = host === '0.0.0.0' || host === '::';
const server = await createSiteServer(folder, port, {}, { host });

// The machine's own addresses on its networks, IPv4 first (what a phone types most easily).
function networkAddresses() {
    const found = [];
    for (const entries of Object.values(networkInterfaces())) {
        for (const entry of entries ?? []) {
            if (entry.internal || (entry.family === 'IPv6' && (host !== '::' || entry.scopeid))) continue;
            found.push(entry.family === 'IPv6' ? `[${entry.address}]` : entry.address);
        }
    }
    return found.sort((a, b) => a.startsWith('[') - b.startsWith('['));
}

if (everywhere) {
    const addresses = networkAddresses();
    console.log('TRIOVANG luistert op elk netwerk van deze machine (Ctrl+C stopt).');
    if (addresses.length === 0) {
        console.log('Deze machine heeft geen netwerk buiten zichzelf; op deze machine:');
        console.log(server.url);
    } else {
        console.log('Open op een telefoon of tablet in hetzelfde netwerk:');
        for (const address of addresses) console.log(`http://${address}:${server.port}/`);
    }
} else {
    console.log('TRIOVANG (Ctrl+C stopt):');
    console.log(server.url);
}
process.on('SIGINT', () => server.close().then(() => process.exit(0)));
process.on('SIGTERM', () => server.close().then(() => process.exit(0)));
